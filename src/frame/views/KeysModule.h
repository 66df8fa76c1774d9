#pragma once

#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QObject>
#include <QStringList>

class HotKeys;

// The global keys in the running program: the frame's own, Super+Alt+J
// (the chat, with the AI switch on) and Super+Alt+K (the belly), and those
// other modules declare (the voice's Super+Alt+L); each runs a named action.
// A key another program holds, or one the session cannot give, is said once
// for all of them.
class KeysModule : public QObject, public Module, private Takes<Basics, Stage, NamedActions, GlobalKeys, LaunchSteps> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep talkHotKeys{"talkHotKeys"};
        static constexpr LaunchStep bellyHotKey{"bellyHotKey"};
    };

    // `grab`: false where global keys must not be taken (tests).
    using Parts = Takes;
    KeysModule(Parts parts, bool grab, QObject* parent = nullptr);

    void declare() override;
    void launch() override;

private:
    // Grabs the declared keys: the early ones, or the others.
    void add(bool early);
    void reportTaken();

    bool m_grab;
    HotKeys* m_keys = nullptr;
    QStringList m_taken;
    QStringList m_unavailable;
};
