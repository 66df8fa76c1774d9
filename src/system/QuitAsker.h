#pragma once

#include "system/AppLoad.h"

#include <QString>

// Every request to quit an app goes through one question. The machine's
// module implements it; the AI's system tools ask through it.
class QuitAsker {
public:
    virtual ~QuitAsker() = default;
    // Asks before quitting `app` normally (a close request to its windows,
    // never a signal); true when the request went out.
    virtual bool confirmQuit(const RunningApp& app, const QString& name) = 0;
};
