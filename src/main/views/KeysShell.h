#pragma once

#include "main/Module.h"

#include <QList>
#include <QObject>
#include <QStringList>

class HotKeys;
class ShellParts;

// The global keys in the running program: Super+Alt+J opens the chat (with
// the AI switch on), Super+Alt+L held down talks, Super+Alt+K opens the
// belly; each runs a named action. A key another program holds, or one the
// session cannot give, is said once for all of them.
class KeysShell : public QObject, public Module {
    Q_OBJECT
public:
    // `grab`: false where global keys must not be taken (tests).
    KeysShell(ShellParts& parts, bool grab, QObject* parent = nullptr);

    void launch() override;

    // The keys and the actions they run (`release`, where set, when the key
    // is let go); `talk` keys come first, `ai` ones only with the AI switch on.
    struct Key {
        char letter;
        const char* name;
        const char* press;
        const char* release;
        bool talk;
        bool ai;
    };
    static const QList<Key>& keys();

private:
    // `talk`: the chat and push-to-talk keys; otherwise the belly key.
    void add(bool talk);
    void reportTaken();

    ShellParts& m_parts;
    bool m_grab;
    HotKeys* m_keys = nullptr;
    QStringList m_taken;
    QStringList m_unavailable;
};
