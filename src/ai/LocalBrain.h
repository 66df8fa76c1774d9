#pragma once

#include <QString>

#include <functional>
#include <optional>

class LanguageModel;

// Short answers from the on-device model, without a connection: no tools,
// no memory, every question on its own.
class LocalBrain {
public:
    using Done = std::function<void(const std::optional<QString>& answer)>;

    static bool available();
    static bool available(const LanguageModel& model);

    // `done` runs on the main thread: at once when no model is available,
    // else with the trimmed answer, or nothing for a blank answer or an
    // error.
    static void ask(const QString& question, const QString& name, const QString& language, Done done);
    static void ask(const QString& question, const QString& name, const QString& language, Done done,
                    LanguageModel& model);

    // The persona the model is given, always in Turkish.
    static QString instruction(const QString& name, const QString& language);
};
