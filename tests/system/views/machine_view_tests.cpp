// The machine page over a fixture machine: the health figures, the open
// apps with their selection and quit buttons, the strain switch, and
// sampling only while the page is on screen.

#include "support/WidgetTestMain.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "system/DiskScanner.h"
#include "system/SystemMonitor.h"
#include "system/views/AppList.h"
#include "system/views/AppRow.h"
#include "system/views/LegendEntry.h"
#include "system/views/LiveChart.h"
#include "system/views/MachineRing.h"
#include "system/views/MachineView.h"
#include "system/views/RoundButton.h"
#include "system/views/StatusChip.h"
#include "system/views/StripChip.h"
#include "system/views/TickButton.h"
#include "ui/PanelHeader.h"
#include "ui/PillLabel.h"
#include "ui/Section2.h"

#include "support/TestHome.h"
#include "system/FixtureTree.h"
#include "support/SettingsTestDoor.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

using namespace widgettest;

namespace {

QList<RunningApp> fixtureApps()
{
    return {
        {100, "Firefox", "app-gnome-firefox_firefox-1111.scope", 5000},
        {200, "xterm", "", 6000},
        {300, "GIMP", "", 7000},
    };
}

void click(QWidget* w, QPoint at = {-1, -1})
{
    if (at.x() < 0)
        at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

class Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        proc = home.root() + "/proc";
        ASSERT_TRUE(fixture::copyTree("proc-1", proc));
    }

    std::unique_ptr<MachineView> page(bool canQuit = true)
    {
        MachineView::Given given;
        given.settings = &Defaults::standard();
        given.quit = [this](const RunningApp& app, const QString& name) { quits << qMakePair(app.pid, name); };
        given.quitMany = [this](const QList<RunningApp>& apps) {
            QList<int> pids;
            for (const RunningApp& a : apps)
                pids << a.pid;
            many << pids;
        };
        given.setWatch = [this](bool on) {
            watchCalls << on;
            storedAtCall << Defaults::standard().boolean(SystemWatch::enabledKey).value_or(true);
        };
        given.monitor = std::make_unique<SystemMonitor>(ProcFs(proc, fixture::data("sys-laptop")), apps,
                                                        home.root());
        given.disk = &scanner;
        given.physicalMemory = 16ULL << 30;
        given.cores = 4;
        given.canQuit = canQuit;
        return std::make_unique<MachineView>(std::move(given));
    }

    TestHome home;
    QString proc;
    SystemWatch::Apps apps = fixtureApps;
    DiskScanner scanner{[this] { return DiskScan::layoutFor(home.root() + "/none"); }};
    QList<QPair<int, QString>> quits;
    QList<QList<int>> many;
    QList<bool> watchCalls;
    QList<bool> storedAtCall;
};

} // namespace

TEST_F(Page, HealthFiguresOfTheFixtureMachine)
{
    auto view = page();
    // Before the first sample: measuring, under a title ending in 0.
    EXPECT_TRUE(view->apps()->measuring());
    EXPECT_EQ(view->apps()->placeholder(), "Measuring...");
    EXPECT_EQ(view->appsSection()->titleLabel()->text(), "OPEN APPS · 0");
    EXPECT_EQ(view->header()->eyebrowLabel()->text(), "YOUR COMPUTER'S BREATH");
    EXPECT_EQ(view->header()->titleLabel()->text(), "Live status");

    view->monitor().tickAndWait();
    EXPECT_EQ(view->statusChip()->chip().text, "Relaxed");
    // The fixture laptop has a battery: four chips.
    ASSERT_EQ(view->strip().size(), 4);
    EXPECT_EQ(view->strip()[1]->chip().value, "0 KB/s");
    EXPECT_EQ(view->strip()[3]->chip().value, "100%");
    EXPECT_EQ(view->strip()[3]->chip().symbol, "battery.100.bolt");
    EXPECT_DOUBLE_EQ(view->memoryRing()->value(), 0.625);
    EXPECT_EQ(view->memoryRing()->title(), "Memory");
    EXPECT_EQ(view->memoryRing()->detail(), "10 / 16 GB");
    EXPECT_EQ(view->cpuRing()->detail(), "4 cores");
    EXPECT_EQ(view->legend()[0]->value(), "63%");
    ASSERT_EQ(view->chart()->series().size(), 2);
    EXPECT_EQ(view->chart()->series()[0].values.size(), 1);
    EXPECT_TRUE(view->chart()->series()[0].fill);
    EXPECT_FALSE(view->chart()->series()[1].fill);

    EXPECT_EQ(view->appsSection()->titleLabel()->text(), "OPEN APPS · 3");
    const QList<AppRow*> rows = view->apps()->rows();
    ASSERT_EQ(rows.size(), 3);
    // Largest memory first; the first row's bar is full.
    EXPECT_GE(rows[0]->load().memory, rows[1]->load().memory);
    EXPECT_GE(rows[1]->load().memory, rows[2]->load().memory);
    EXPECT_DOUBLE_EQ(AppRow::barWidth(300, 1.0), 300);
    EXPECT_DOUBLE_EQ(AppRow::barWidth(300, 0.0), 4);
    for (AppRow* row : rows) {
        // xterm runs a shell and an editor: three processes; the others two.
        const QString parts = row->load().name == "xterm" ? " · 3 processes" : " · 2 processes";
        EXPECT_TRUE(row->figures().contains(parts)) << row->figures().toStdString();
    }

    // The language switch redraws every text.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(view->statusChip()->chip().text, "Rahat");
    EXPECT_EQ(view->appsSection()->titleLabel()->text(), "AÇIK UYGULAMALAR · 3");
    EXPECT_EQ(view->watchSwitch()->text(), "Bilgisayar kasınca haber ver (en fazla yarım saatte bir)");
}

// Select all / Deselect all, a row click, the action bar, and Quit selected,
// which is off at 0 and hands the ticked apps over in list order.
TEST_F(Page, SelectionAndQuitSelected)
{
    auto view = page();
    view->resize(480, 1400);
    view->monitor().tickAndWait();
    AppList* list = view->apps();
    EXPECT_FALSE(list->quitSelectedButton()->isEnabled());
    EXPECT_EQ(list->summary(), "Select apps to quit");
    EXPECT_EQ(list->selectAllButton()->text(), "Select all");

    list->selectAllButton()->click();
    EXPECT_EQ(list->selectAllButton()->text(), "Deselect all");
    EXPECT_TRUE(list->selectAllButton()->on());
    EXPECT_TRUE(list->quitSelectedButton()->isEnabled());
    EXPECT_TRUE(list->summary().startsWith("3 selected · "));

    AppRow* second = list->rows()[1];
    click(second, QPoint(40, second->height() / 2));
    EXPECT_FALSE(second->ticked());
    EXPECT_EQ(list->selectAllButton()->text(), "Select all");
    EXPECT_TRUE(list->summary().startsWith("2 selected · "));

    const int firstPid = list->rows()[0]->load().app.pid;
    const QString firstName = list->rows()[0]->load().name;
    const int thirdPid = list->rows()[2]->load().app.pid;
    list->quitSelectedButton()->click();
    spin(0);
    ASSERT_EQ(many.size(), 1);
    EXPECT_EQ(many[0], (QList<int>{firstPid, thirdPid}));
    EXPECT_EQ(list->selection().size(), 0); // emptied whatever the answer
    EXPECT_FALSE(list->quitSelectedButton()->isEnabled());

    // Deselect all empties the selection.
    list->selectAllButton()->click();
    list->selectAllButton()->click();
    EXPECT_EQ(list->selection().size(), 0);

    // A row's cross quits that one app and leaves the selection alone.
    click(list->rows()[2], QPoint(40, 10));
    list->rows()[0]->quitButton()->click();
    spin(0);
    ASSERT_EQ(quits.size(), 1);
    EXPECT_EQ(quits[0].first, firstPid);
    EXPECT_EQ(quits[0].second, firstName);
    EXPECT_EQ(list->selection().size(), 1);
}

// Without a polite close request on this desktop, no quit button works and
// each says why.
TEST_F(Page, QuitButtonsSayWhyTheyAreOff)
{
    auto view = page(false);
    view->monitor().tickAndWait();
    AppList* list = view->apps();
    list->selectAllButton()->click();
    EXPECT_FALSE(list->quitSelectedButton()->isEnabled());
    EXPECT_EQ(list->quitSelectedButton()->toolTip(), "I can't ask apps to quit on this desktop (no X11).");
    for (AppRow* row : list->rows()) {
        EXPECT_FALSE(row->quitButton()->isEnabled());
        EXPECT_EQ(row->quitButton()->toolTip(), "I can't ask apps to quit on this desktop (no X11).");
    }
}

// Unticking the strain switch writes false under "sistemIzle" first, then
// tells the owner once.
TEST_F(Page, StrainSwitchWritesTheSettingFirst)
{
    raw(Defaults::standard()).set(SystemWatch::enabledKey, true);
    auto view = page();
    EXPECT_TRUE(view->watchSwitch()->isChecked());
    view->watchSwitch()->click();
    EXPECT_EQ(watchCalls, QList<bool>{false});
    EXPECT_EQ(storedAtCall, QList<bool>{false});
    EXPECT_EQ(Defaults::standard().boolean(SystemWatch::enabledKey), std::optional<bool>(false));
    // The settings page writing the key moves the switch without a call.
    raw(Defaults::standard()).set(SystemWatch::enabledKey, true);
    EXPECT_TRUE(view->watchSwitch()->isChecked());
    EXPECT_EQ(watchCalls.size(), 1);
}

// Sampling runs only while the page is on screen, and the figures stay
// while it is away.
TEST_F(Page, SamplesOnlyWhileShown)
{
    auto view = page();
    EXPECT_FALSE(view->monitor().isStarted());
    view->show();
    EXPECT_TRUE(view->monitor().isStarted());
    ASSERT_TRUE(until([&] { return !view->monitor().memoryHistory().isEmpty(); }));
    view->hide();
    EXPECT_FALSE(view->monitor().isStarted());
    spin(100);
    const qsizetype kept = view->monitor().memoryHistory().size();
    spin(SystemMonitor::kInterval + 300);
    EXPECT_EQ(view->monitor().memoryHistory().size(), kept);
    view->show();
    EXPECT_TRUE(view->monitor().isStarted());
    ASSERT_TRUE(until([&] { return view->monitor().memoryHistory().size() == kept + 1; }));
    // The change in free space tells of this visit only: it counts from the
    // visit's first sample.
    EXPECT_DOUBLE_EQ(double(view->monitor().diskFreeAtOpen()) / 1e9, view->monitor().diskFreeHistory().last());
}

// A desktop where no app is found: once the first sample is in, the list
// says so instead of measuring on.
TEST_F(Page, NoOpenAppIsSaidOnceSampled)
{
    apps = [] { return QList<RunningApp>{}; };
    auto view = page();
    EXPECT_TRUE(view->apps()->measuring());
    EXPECT_EQ(view->apps()->placeholder(), "Measuring...");
    view->monitor().tickAndWait();
    EXPECT_FALSE(view->apps()->measuring());
    EXPECT_EQ(view->apps()->placeholder(), "No open apps found.");
    EXPECT_EQ(view->appsSection()->titleLabel()->text(), "OPEN APPS · 0");
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
