/*
 * Ties the AI connections to the hub: it starts the first keyring read, offers the settings page
 * and keeps the tab's dot current. The constructor installs the key reader and queues the read;
 * declare registers the page, and makePage builds it when the hub asks. Readiness arrives from
 * that read, from the page's chat link or through setReady, is kept in m_ready, and reaches the
 * dot through updateDot.
 */
#include "ai/views/AIModule.h"

#include "ai/AIPages.h"
#include "ai/Brain.h"
#include "ai/Connections.h"
#include "ai/Keychain.h"
#include "ai/views/AISettingsView.h"
#include "ai/views/StatusMark.h"
#include "base/Lang.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubHeader.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubView.h"
#include "frame/views/Stage.h"
#include "platform/MainThread.h"
#include "platform/SerialQueue.h"
#include "ui/Accent.h"
#include "ui/Panel.h"
#include "ui/SystemColor.h"

AIModule::AIModule(Parts parts, Brain& brain, Connections& links, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_brain(brain)
    , m_links(links)
{
    // The main thread never waits for the keyring: keys count once read.
    Brain::setKeyReader([](const QString& account) { return Keychain::peek(account); });
    // The first read may wait for the keyring to be unlocked: not on the
    // main thread, and never in a program without AI.
    if (m_basics.ai()) {
        // Runs on the main thread after load returns, because peek gives nothing before then.
        // Readiness is worked out again here, and a lock-out can be known only once the read was
        // tried.
        auto read = guarded(this, [this] {
            m_ready = m_brain.ready();
            updateDot();
            if (Keychain::lockedOut())
                m_stage.report(Keychain::lockedOutText(), 6.0);
        });
        Connections::keyQueue().async([read] {
            Keychain::load();
            onMain(read);
        });
    }
    // A first value: with the keys still unread, a connection that needs one may not count yet,
    // and the callback above corrects it.
    m_ready = m_brain.ready();
    connect(&m_links, &Connections::changed, this, [this] { updateDot(); });
}

AISettingsView* AIModule::page() const
{
    return m_page;
}

QColor AIModule::statusColor(const std::optional<AIConnection>& active, bool ready)
{
    // These three outcomes of the last probe win over readiness: a connection with status "hata"
    // shows the mark's colour for it even when ready is true. Another status, or no active
    // connection, falls through to green or muted.
    if (active && (active->status == QLatin1String("calisiyor") || active->status == QLatin1String("limit")
                   || active->status == QLatin1String("hata")))
        return StatusMark::colourFor(active->status);
    return ready ? SystemColor::green() : Palette::muted();
}

namespace {

// The chat module's page, which sits above this one.
constexpr HubTab kChatPage{"chat"};

} // namespace

void AIModule::declare()
{
    m_services.publish<Connections>(m_links);
    m_services.publish<AIStatusDot>(*this);
    m_hubPages.addHubPage({.tab = AIPages::ai,
                        .title = [] { return L("Yapay zekâ", "AI"); },
                        .symbol = QStringLiteral("✦"),
                        .accent = [] { return Accent::ai(); },
                        .place = {.order = 20},
                        .needsAI = true,
                        .make = [this](HubView& hub) { return makePage(hub); }});
}

QWidget* AIModule::makePage(HubView& hub)
{
    if (!m_basics.ai())
        return nullptr;
    // Must be set before updateDot below, which does nothing without a hub; that call then shows
    // whatever readiness was reached before the page existed.
    m_hub = &hub;
    ChatLink chat;
    // With the chat module its own panel takes this page and also empties
    // the answer.
    chat.reset = [this] {
        m_brain.reset();
        m_stage.stopSpeaking();
    };
    chat.isReady = [this] { return m_brain.ready(); };
    chat.setReady = [this](bool ready) {
        m_ready = ready;
        updateDot();
    };
    // The hub is checked again when this runs, since the QPointer turns null if the hub is
    // destroyed, and the chat page is opened only where the hub offers it.
    chat.onDone = [this] {
        if (m_hub && m_hub->offers(kChatPage))
            m_hub->go(kChatPage);
    };
    m_page = new AISettingsView(m_links, chat);
    updateDot();
    return m_page;
}

void AIModule::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    updateDot();
}

void AIModule::updateDot()
{
    // The active connection is read afresh each time, so a changed signal needs no state of its
    // own here.
    if (m_hub)
        m_hub->header()->setDot(AIPages::ai, statusColor(m_links.active(), m_ready));
}
