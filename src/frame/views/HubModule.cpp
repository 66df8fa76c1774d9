#include "frame/views/HubModule.h"

#include "base/Lang.h"
#include "base/UsageStats.h"
#include "frame/Hub.h"
#include "frame/LaunchDefaults.h"
#include "frame/Services.h"
#include "frame/FrameActionIds.h"
#include "frame/FrameLaunchSteps.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubView.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/SettingsView.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/MainThread.h"
#include "ui/Accent.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

HubModule::HubModule(Parts parts, Hub& hub, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , executable(QCoreApplication::applicationFilePath())
    , m_hub(hub)
{
}

HubModule::~HubModule()
{
    delete m_popover;
}

void HubModule::declare()
{
    using S = StatusMenu::Section;
    m_services.publish<HubModule>(*this);
    m_services.publish<HubPanel>(*this);
    m_services.publish<Hub>(m_hub);
    m_actions.addAction(FrameActionIds::toggleBelly, [this](QAction*) { toggleBelly(); });
    m_actions.addAction(FrameActionIds::openSettings, [this](QAction*) { showHub(QStringLiteral("settings")); });
    if (m_basics.ai()) {
        m_actions.addAction(FrameActionIds::toggleTalkPanel, [this](QAction*) { toggleTalkPanel(); });
        m_menuRows.addMenuRow(S::main, 10, [](StatusMenu::Builder& menu) {
            menu.item(L("Sohbet  (\\(keys))", "Chat  (\\(keys))", {StatusMenu::kChatKeys}),
                      FrameActionIds::toggleTalkPanel);
        });
    }
    m_menuRows.addMenuRow(S::main, 40, [](StatusMenu::Builder& menu) {
        menu.item(L("Karnı aç  (\\(keys))", "Open belly  (\\(keys))", {StatusMenu::kBellyKeys}),
                  FrameActionIds::toggleBelly);
    });
    m_menuRows.addMenuRow(S::settings, 10, [](StatusMenu::Builder& menu) {
        menu.item(L("Ayarlar…", "Settings…"), FrameActionIds::openSettings);
    });
    m_hubPages.addHubPage({.tab = HubTabs::settings,
                        .title = [] { return L("Ayarlar", "Settings"); },
                        .symbol = QStringLiteral("⚙"),
                        .accent = [] { return Accent::look(); },
                        .place = {.order = 50},
                        .make = [this](HubView&) { return settingsPage(); }});
    m_prefs.observe(LaunchDefaults::language, std::function<void(QString)>([this](const QString&) {
        if (m_popover)
            m_popover->view()->relanguage();
    }));
    declareRows();
}

void HubModule::launch()
{
    // A click on the monster does what Super+Alt+K does.
    m_launch.addLaunchStep(LaunchSteps::after(FrameLaunchSteps::monsterWindow), Steps::monsterClick, [this] {
        if (MonsterView* monster = m_stage.monster())
            monster->onClick = guarded(this, [this] { toggleBelly(); });
    });
    m_launch.addLaunchStep(LaunchSteps::after(FrameLaunchSteps::frameObserver), Steps::hubPopover, [this] { build(); });
}

QWidget* HubModule::settingsPage()
{
    return new SettingsView(
        m_prefs.settings(), m_settingsRows.settingsSections(), m_settingsRows.settingsRows(), [this](const QString& name) { m_actions.run(name); },
        [this](const QString& name) { return m_actions.handles(name); });
}

void HubModule::toggleHub(const QString& tab)
{
    emit toggleRequested(tab);
    if (!toggleCloses(tab))
        showHub(tab);
}

void HubModule::toggleBelly()
{
    if (m_stage.invisible())
        m_stage.becomeVisible(false);
    else
        toggleHub(HubTabs::home.rawValue());
}

void HubModule::toggleTalkPanel()
{
    if (m_stage.invisible())
        m_stage.becomeVisible(false);
    else
        toggleHub(m_basics.ai() ? QStringLiteral("chat") : HubTabs::home.rawValue());
}

HubView& HubModule::build()
{
    auto* view = new HubView(m_hub);
    m_popover = new HubPopover(view);
    m_hubPages.setPopover(m_popover);
    // The monster's click has its own say: it only closes the hub.
    m_popover->passesClickTo = [this](QWidget* window) {
        return !m_stage.monster() || window != m_stage.monster()->window();
    };
    if (MonsterView* monster = m_stage.monster()) {
        m_watchedMonster = monster->window();
        m_watchedMonster->installEventFilter(this);
    }
    // The tour and the file lines speak while the hub is open: beside it.
    m_stage.bubble().keepClearOf([popover = QPointer<HubPopover>(m_popover)] {
        return popover && popover->isVisible() ? popover->frameGeometry() : QRect();
    });
    UsageStats* stats = m_services.find<UsageStats>();
    connect(m_popover, &HubPopover::opened, this, [this, stats] {
        if (stats)
            stats->panelOpened(m_hub.tab().rawValue());
    });
    connect(m_popover, &HubPopover::closed, this, [stats] {
        if (stats)
            stats->panelClosed();
    });
    const auto tabWatch = [this, stats](HubTab tab) {
        // Reported on a later turn, as the page change itself settles first.
        if (stats)
            onMain(this, [tab, stats] { stats->tabChanged(tab.rawValue()); });
        // A page may stay open while the user works elsewhere (the chat).
        const HubPage* page = m_popover ? m_hub.page(m_popover->view()->shownFor(tab)) : nullptr;
        if (m_popover)
            m_popover->setBehaviour(page && page->staysOpen
                                        ? HubPopover::Behaviour::semiTransient
                                        : HubPopover::Behaviour::transient);
    };
    connect(&m_hub, &Hub::tabChanged, this, tabWatch);
    tabWatch(m_hub.tab());
    m_hubPages.addPages(*view);
    return *view;
}

HubPopover* HubModule::popover() const
{
    return m_popover;
}

bool HubModule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_watchedMonster || !m_popover)
        return false;
    // The chat page stays open while the user works in other windows, but
    // touching the monster closes it, as a click outside closes every other
    // page (there Qt's popup does it).
    if (event->type() == QEvent::MouseButtonPress && m_popover->isVisible()
        && m_popover->behaviour() == HubPopover::Behaviour::semiTransient) {
        m_closedByPress = true;
        m_popover->dismiss();
    } else if (event->type() == QEvent::MouseButtonRelease && m_closedByPress) {
        // Once the monster has handled this release (its click).
        QTimer::singleShot(0, this, [this] { m_closedByPress = false; });
    }
    return false;
}

bool HubModule::toggleCloses(const QString& tab)
{
    const std::optional<HubTab> page = m_hub.fromRawValue(tab);
    if (!m_popover || !page)
        return true;
    // The click that just closed the popup is the same one asking again.
    if (m_popover->justClosed() || m_closedByPress)
        return true;
    if (m_popover->isShown() && m_hub.tab() == *page) {
        m_popover->dismiss();
        return true;
    }
    return false;
}

void HubModule::showHub(const QString& tab)
{
    // Without the AI switch a page that needs it shows the home page.
    const QList<HubPage>& pages = m_hubPages.hubPages();
    const bool aiPage = std::any_of(pages.cbegin(), pages.cend(),
                                    [&tab](const HubPage& page) { return page.needsAI && page.tab.rawValue() == tab; });
    emit showRequested(aiPage && !m_basics.ai() ? HubTabs::home.rawValue() : tab);
    const std::optional<HubTab> page = m_hub.fromRawValue(tab);
    if (!m_popover || !page)
        return;
    // The page is stored as asked; the hub view maps what it cannot show.
    m_hub.setTab(*page);
    if (m_popover->isShown())
        return;
    if (*page != HubTabs::home && m_stage.monster())
        m_stage.monster()->wake();
    showPopover();
}

void HubModule::showPopover()
{
    const QRect tray = trayPlace ? trayPlace() : QRect();
    MonsterView* monster = m_stage.monster();
    // The hub keeps off the monster and the room above it, where its bubble
    // and its question cards stand.
    QRect monsterArea;
    if (monster && monster->isVisible()) {
        const QRect frame = monster->frameGeometry();
        std::optional<QRect> visible;
        if (QScreen* screen = QGuiApplication::screenAt(frame.center()))
            visible = screen->availableGeometry();
        monsterArea = frame.united(Bubble::room(frame, visible));
    }
    if (tray.isValid() && !tray.isEmpty())
        m_popover->showBy(tray, true, monsterArea);
    else if (monster)
        m_popover->showBy(monster->frameGeometry(), false, monsterArea);
    else
        m_popover->showBy(QRect(QCursor::pos(), QSize(1, 1)), true);
}
