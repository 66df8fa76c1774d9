/*
 * Declares the frame's global keys, grabs the declared keys in two launch steps and binds each to
 * an action by name. Step 220 takes the keys marked early and step 270 the rest, and both rounds
 * add refused keys to the same two lists. The report follows the second round, so one message per
 * kind of refusal covers both. Declarations must be in place before these steps run, since each
 * round reads the list as it then stands.
 */
#include "frame/views/KeysModule.h"

#include "base/Lang.h"
#include "frame/FrameActionIds.h"
#include "frame/views/Basics.h"
#include "frame/views/GlobalKeys.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Stage.h"
#include "platform/HotKeys.h"
#include "platform/MainThread.h"

KeysModule::KeysModule(Parts parts, bool grab, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_grab(grab)
{
}

void KeysModule::declare()
{
    if (m_basics.ai())
        m_globalKeys.addGlobalKey({'j', QStringLiteral("Super+Alt+J"), FrameActionIds::toggleTalkPanel, {}, true});
    m_globalKeys.addGlobalKey({'k', QStringLiteral("Super+Alt+K"), FrameActionIds::toggleBelly, {}, false});
}

void KeysModule::launch()
{
    // Super+Alt+J and L come first, K a few steps later.
    m_launch.addLaunchStep(220, Steps::talkHotKeys, [this] { add(true); });
    m_launch.addLaunchStep(270, Steps::bellyHotKey, [this] {
        add(false);
        reportTaken();
    });
}

void KeysModule::add(bool early)
{
    // With grabbing off both lists stay empty, so the report has nothing to say either.
    if (!m_grab)
        return;
    if (!m_keys)
        m_keys = new HotKeys(this);
    const quint16 mods = HotKeys::kSuper | HotKeys::kAlt;
    for (const GlobalKeys::GlobalKey& key : m_globalKeys.globalKeys()) {
        if (key.early != early)
            continue;
        // Stays empty for a key without a release action, as with J and K above.
        std::function<void()> up;
        if (!key.release.isEmpty())
            up = guarded(this, [this, release = key.release] { m_actions.run(release); });
        const HotKeys::Result result =
            m_keys->add(quint32(key.letter), mods, guarded(this, [this, press = key.press] { m_actions.run(press); }), up);
        if (result == HotKeys::Result::Taken)
            m_taken.append(key.name);
        else if (result == HotKeys::Result::Unavailable)
            m_unavailable.append(key.name);
    }
}

void KeysModule::reportTaken()
{
    // Without a monster the refusals go unsaid: the report runs once and is not tried again.
    if (!m_stage.monster())
        return;
    if (!m_taken.isEmpty())
        m_stage.report(L("\\(keys) kısayolunu başka bir program kullanıyor; bu kısayol çalışmayacak.",
                         "Another program already uses \\(keys), so that shortcut won't work.", {m_taken.join(", ")}),
                       6);
    if (!m_unavailable.isEmpty())
        m_stage.report(L("\\(keys) kısayolları bu masaüstünde kullanılamıyor.",
                         "The shortcuts \\(keys) aren't available on this desktop.", {m_unavailable.join(", ")}),
                       6);
}
