/*
 * Registers the global shortcuts in two launch steps and ties each to a named action in
 * ShellParts. add() walks the table from keys() for one group at a time and collects the names of
 * keys it could not get. The second step reports them, once both groups have been tried.
 */
#include "main/views/KeysShell.h"

#include "base/Lang.h"
#include "main/views/ShellParts.h"
#include "platform/HotKeys.h"
#include "platform/MainThread.h"
#include "main/ShellActionIds.h"

KeysShell::KeysShell(ShellParts& parts, bool grab, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_grab(grab)
{
}

void KeysShell::launch()
{
    // Super+Alt+J and L come first, K a few steps later.
    m_parts.addLaunchStep(220, "talkHotKeys", [this] { add(true); });
    m_parts.addLaunchStep(270, "bellyHotKey", [this] {
        add(false);
        // Must follow the last add(), or the belly key's failure would be missing from the
        // message.
        reportTaken();
    });
}

void KeysShell::add(bool talk)
{
    if (!m_grab)
        return;
    // Both passes share one HotKeys object, owned by this one.
    if (!m_keys)
        m_keys = new HotKeys(this);
    const quint16 mods = HotKeys::kSuper | HotKeys::kAlt;
    const auto key = [&](char letter, const char* name, const char* press, const char* release = nullptr) {
        // Stays empty for a key without a release action; only push-to-talk has one.
        std::function<void()> up;
        if (release)
            up = guarded(this, [this, release] { m_parts.run(QString::fromLatin1(release)); });
        const HotKeys::Result result =
            m_keys->add(letter, mods, guarded(this, [this, press] { m_parts.run(QString::fromLatin1(press)); }), up);
        if (result == HotKeys::Result::Taken)
            m_taken.append(QString::fromLatin1(name));
        else if (result == HotKeys::Result::Unavailable)
            m_unavailable.append(QString::fromLatin1(name));
    };
    // With the AI switch off, add(true) skips J and still registers L; add(false) registers K
    // alone.
    for (const Key& k : keys())
        if (k.talk == talk && (!k.ai || m_parts.ai()))
            key(k.letter, k.name, k.press, k.release);
}

const QList<KeysShell::Key>& KeysShell::keys()
{
    static const QList<Key> table = {
        {'j', "Super+Alt+J", ShellActionIds::toggleTalkPanel, nullptr, true, true},
        {'l', "Super+Alt+L", ShellActionIds::startPushToTalk, ShellActionIds::endPushToTalk, true, false},
        {'k', "Super+Alt+K", ShellActionIds::toggleBelly, nullptr, false, false},
    };
    return table;
}

void KeysShell::reportTaken()
{
    if (!m_parts.monster())
        return;
    // One message names all the keys of its kind, for example "Super+Alt+J, Super+Alt+K". If both
    // kinds occur, the second message waits in the ShellParts queue behind the first.
    if (!m_taken.isEmpty())
        m_parts.report(L("\\(keys) kısayolunu başka bir program kullanıyor; bu kısayol çalışmayacak.",
                         "Another program already uses \\(keys), so that shortcut won't work.", {m_taken.join(", ")}),
                       6);
    if (!m_unavailable.isEmpty())
        m_parts.report(L("\\(keys) kısayolları bu masaüstünde kullanılamıyor.",
                         "The shortcuts \\(keys) aren't available on this desktop.", {m_unavailable.join(", ")}),
                       6);
}
