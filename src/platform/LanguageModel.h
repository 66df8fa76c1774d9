#pragma once

#include "platform/Result.h"

#include <QString>

// An on-device language model that answers without a network or a key.
// Linux offers none to programs, so the system's is never available.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    virtual bool available() const = 0;
    // One answer from a fresh session with no tools under `instructions`.
    // Blocks; runs off the main thread.
    virtual Result<QString> respond(const QString& instructions, const QString& prompt) = 0;

    static LanguageModel& system();
};
