// The composition root with a real widget application: launch, menu, drop,
// timers, quitting and the global hot key, against a private home and a
// belly of its own.

#include "belly/BellyPages.h"
#include "looks/LooksPages.h"
#include "system/SystemPages.h"
#include "ai/AIPages.h"
#include "chat/ChatPages.h"
#include "support/WidgetTestMain.h"

#include "base/Features.h"
#include "belly/BellyTime.h"
#include "frame/LaunchDefaults.h"
#include "frame/views/HubHeader.h"
#include "frame/views/HubPopover.h"
#include "convert/views/OverlayPanel.h"
#include "frame/views/HubModule.h"
#include "frame/views/HubView.h"
#include "frame/views/SettingsView.h"
#include "frame/views/FrameParts.h"
#include "frame/views/StatusMenu.h"
#include "frame/views/TrayIcon.h"
#include "onboarding/views/FeedbackModule.h"
#include "onboarding/views/GuidedTour.h"
#include "onboarding/views/OnboardingModule.h"
#include "ui/PillLabel.h"

#include "desk/DownloadsWatch.h"
#include "desk/FolderRules.h"
#include "desk/views/DeskModule.h"
#include "belly/Store.h"
#include "belly/views/BellyModule.h"
#include "belly/views/BellyView.h"
#include "chat/Chat.h"
#include "daily/Companion.h"
#include "daily/Days.h"
#include "daily/views/CompanionStrip.h"
#include "daily/views/DailyModule.h"
#include "daily/views/WeekReportView.h"
#include "looks/views/AppearanceView.h"
#include "frame/Sounds.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/HotKeys.h"
#include "privacy/Privacy.h"
#include "privacy/views/PrivacyModule.h"
#include "platform/WindowList.h"
#include "system/ProcFs.h"
#include "system/SystemMonitor.h"
#include "system/SystemWatch.h"
#include "system/views/DiskSectionView.h"
#include "system/views/MachineView.h"
#include "system/views/SystemModule.h"
#include "ui/SymbolButton.h"

#include "support/CriticalLines.h"
#include "support/LaunchedApp.h"
#include "support/ManifestServer.h"
#include "support/QtPrinting.h"
#include "support/SettingsTestDoor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QTcpServer>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace widgettest;

namespace {

// The titles as the menu shows them, mnemonics taken out.
QStringList titles(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->iconText());
    return out;
}

QAction* find(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QMenu* tools(QMenu* menu)
{
    QAction* a = find(menu, "tools");
    return a ? a->menu() : nullptr;
}

} // namespace

class App : public LaunchedApp {
protected:
    void SetUp() override
    {
        notes = home.root() + "/notes";
        cloud = home.root() + "/cloud";
        desk = home.root() + "/desk";
        QDir().mkpath(desk);
        // The terms were accepted before; the consent itself is tested apart.
        raw(Defaults::standard()).set("sartlarKabul", "2026-10");
        build();
    }

    QString file(const QString& name, const QByteArray& bytes = "x")
    {
        QFile f(desk + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    void drop(const QStringList& paths)
    {
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime->setUrls(urls);
        MonsterView* view = delegate->monster();
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        // Qt delivers a drop only to a widget the drag has entered.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
        delete mime;
    }

    // Launches in `language` and opens the hub on its settings page.
    SettingsView* launchOnSettings(const QString& language)
    {
        raw(Defaults::standard()).set("dil", language);
        delegate->applicationDidFinishLaunching();
        delegate->run("openSettings");
        return qobject_cast<SettingsView*>(delegate->popover()->view()->currentPage());
    }

};

using AppEitherWay = WithAISwitch<App>;

TEST_F(App, LaunchRunsItsStepsInOrderAndPlacesTheMonster)
{
    at(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(delegate->launchSteps(),
              QStringList({"demoRecovery", "registerDefaults", "settingsBridge", "originalFor", "termsQuestion", "monsterWindow",
                           "monsterClick", "monsterDrag", "monsterDrop", "monsterTickle", "monsterHold", "monsterShortcuts", "frameObserver",
                           "hubPopover", "storeIfAbsent", "chatTools", "systemWatch", "helperTools", "filesWatch", "statusMenu", "crashOffer", "telemetry", "greetByName",
                           "languageObserver", "nudgeTimer", "downloadsWatch", "savedSkin", "jobTimer", "lifeTimer",
                           "companionSetup", "talkHotKeys", "videoWatch", "presentReset", "presentAuto", "clipboard",
                           "bellyHotKey", "screenshotWatcher",
                           "developerPreviews", "firstRun", "stash"}));
    Defaults& d = Defaults::standard();
    EXPECT_EQ(d.boolean("sistemIzle"), true);
    EXPECT_EQ(d.number("sonYemek"), BellyTime::fromDate(clock().toUTC())); // the program's clock, not the wall's
    // The setup is done when the welcome ends, not by starting.
    EXPECT_FALSE(d.isStored("kurulumTamam"));
    EXPECT_EQ(d.boolean("cerceve2"), true);
    EXPECT_TRUE(delegate->system().isStarted());

    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(delegate->monster()->geometry(), LaunchDefaults::defaultFrame(visible));
    EXPECT_EQ(delegate->monster()->contextMenu, delegate->menu());

    // The first-run hello comes 1.5 s after the terms are settled (0.8 s in), and only then.
    timers->advance(2299);
    EXPECT_FALSE(delegate->bubble().shown());
    timers->advance(1);
    EXPECT_TRUE(delegate->bubble().text().startsWith("Hi! I'm Nomlet") || delegate->bubble().text().startsWith("Selam! Ben Nomlet"))
        << delegate->bubble().text().toStdString();
}

TEST_F(App, RegistersExactlyTheNineDefaults)
{
    const QList<QPair<QString, bool>> expected = {
        {"ekranGoruntusuYe", true}, {"ses", true},           {"konusma", true},
        {"elleTukur", true},        {"videodaSaklan", true}, {"halHatirSor", true},
        {"sunumOtomatik", false},   {"panoGecmisi", true},   {"indirilenTemizligi", true},
    };
    // Each owner declares its own.
    QHash<QString, QJsonValue> wanted;
    for (const auto& [key, value] : expected)
        wanted.insert(key, value);
    EXPECT_EQ(delegate->frame().declaredDefaults(), wanted);

    delegate->applicationDidFinishLaunching();
    Defaults& d = Defaults::standard();
    for (const auto& [key, value] : expected)
        EXPECT_EQ(d.boolean(key), value) << key.toStdString();
    for (const char* key : {"ekranGoruntusuYe", "ses", "elleTukur", "halHatirSor", "panoGecmisi"})
        EXPECT_FALSE(d.isStored(key)) << key;
}

TEST_F(App, StoresWatchAndLastMealOnlyWhenAbsent)
{
    Defaults& d = Defaults::standard();
    raw(d).set("sistemIzle", false);
    raw(d).set("sonYemek", 1000.0);
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(d.boolean("sistemIzle"), false); // the user's choice stays
    EXPECT_EQ(d.number("sonYemek"), 1000.0);
}

TEST_F(App, LaterLaunchesKeepTheUsersChoicesAndSayNoHello)
{
    Defaults& d = Defaults::standard();
    raw(d).set("sistemIzle", false);
    raw(d).set("kurulumTamam", true);
    raw(d).set("sunumOtomatik", true);
    raw(d).set("sunumOtomatikSifirlandi", true);
    raw(d).set("pencere", "{{40, 50}, {220, 220}}");
    raw(d).set("cerceve2", true);
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(d.boolean("sistemIzle"), false);
    EXPECT_FALSE(delegate->system().isStarted());
    EXPECT_EQ(d.boolean("sunumOtomatik"), true);
    EXPECT_FALSE(timers->pending().contains("hello"));
    EXPECT_EQ(delegate->monster()->geometry(), QRect(40, 50, 220, 220));
    // Moving the monster stores its frame.
    delegate->monster()->move(60, 70);
    ASSERT_TRUE(until([&] { return d.string("pencere") == QString("{{60, 70}, {220, 220}}"); }))
        << d.string("pencere", "").toStdString();
}

// A drag stores the monster's place once, where it is let go: a settings
// write during the drag would hold a frame back.
TEST_F(App, ADragStoresTheMonstersPlaceWhereItIsLetGo)
{
    Defaults& d = Defaults::standard();
    raw(d).set("pencere", "{{40, 50}, {220, 220}}");
    raw(d).set("cerceve2", true);
    delegate->applicationDidFinishLaunching();
    MonsterView* monster = delegate->monster();
    ASSERT_TRUE(until([&] { return monster->isVisible(); }));
    int writes = 0;
    QObject::connect(&d, &Defaults::changed, [&](const QString& key) { writes += key == "pencere"; });
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(monster->mapFromGlobal(at)), QPointF(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(monster, &e);
    };
    const QPoint grip = monster->geometry().center();
    mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        mouse(QEvent::MouseMove, grip + QPoint(3 * step, 2 * step), Qt::LeftButton);
    EXPECT_EQ(monster->pos(), QPoint(70, 70));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(d.string("pencere"), QString("{{40, 50}, {220, 220}}"));
    mouse(QEvent::MouseButtonRelease, grip + QPoint(30, 20), Qt::NoButton);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(d.string("pencere"), QString("{{70, 70}, {220, 220}}"));
}

// The program's launch: the monster's window shows with its first frame
// drawn and the rest of the launch waits until that frame is on screen.
class FirstFrame : public App {
protected:
    void adjust(AppDelegate::Parts& parts) override { parts.firstFrameFirst = true; }
};

TEST_F(FirstFrame, TheLaunchGoesOnOnceTheMonsterIsOnScreen)
{
    delegate->applicationDidFinishLaunching();
    MonsterView* monster = delegate->monster();
    ASSERT_NE(monster, nullptr);
    if (!monster->rendererReady())
        GTEST_SKIP() << "no OpenGL 3.3 here";
    EXPECT_TRUE(monster->isVisible());
    EXPECT_GE(monster->framesDrawn(), 1);
    if (!monster->framePainted()) {
        EXPECT_EQ(delegate->launchSteps().last(), "frameObserver");
    }
    ASSERT_TRUE(until([&] { return delegate->launchSteps().last() == "stash"; }));
    EXPECT_TRUE(monster->framePainted());
    EXPECT_EQ(delegate->launchSteps().size(), 40); // every step, once
}

TEST_P(AppEitherWay, MenuOrderAndTitlesInBothLanguages)
{
    raw(Defaults::standard()).set("dil", "en");
    delegate->applicationDidFinishLaunching();
    // The AI switch puts the chat item first.
    const QStringList chat = ai() ? QStringList{"Chat  (Super+Alt+J)"} : QStringList{};
    const QStringList sohbet = ai() ? QStringList{"Sohbet  (Super+Alt+J)"} : QStringList{};
    EXPECT_EQ(titles(delegate->menu()),
              chat + QStringList({"Tidy desktop", "Spit last bite", "Open belly  (Super+Alt+K)", "Put everything back…",
                                  "-", "Tools", "-", "Settings…", "-", "Nap for 1 hour", "Quit"}));
    EXPECT_EQ(titles(tools(delegate->menu())),
              QStringList({"Presentation mode: hide desktop", "Auto-hide when I share my screen", "-",
                           "Clean up Downloads…", "Save desktop layout", "Restore saved layout", "-",
                           "Clipboard history", "Folder rules", "-", "Focus: 25 minutes", "Weekly report",
                           "Weekly Downloads reminder", "-", "Hide while I watch videos", "Check in on me", "-",
                           "Replay the tour"}));
    // No saved layout: dimmed.
    EXPECT_FALSE(find(delegate->menu(), "restoreLayoutNow")->isEnabled());
    EXPECT_TRUE(find(delegate->menu(), "toggleBelly")->isEnabled());
    EXPECT_TRUE(find(delegate->menu(), "openSettings")->isEnabled());
    EXPECT_EQ(find(delegate->menu(), "openSettings")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(find(delegate->menu(), "spitLast")->isEnabled());
    EXPECT_EQ(find(delegate->menu(), "downloadUpdate"), nullptr);
    EXPECT_EQ(find(delegate->menu(), "toggleTalkPanel") != nullptr, ai());

    // Switching the language rebuilds the menu in it.
    raw(Defaults::standard()).set("dil", "tr");
    EXPECT_EQ(titles(delegate->menu()),
              sohbet + QStringList({"Masaüstünü topla", "Son lokmayı tükür", "Karnı aç  (Super+Alt+K)",
                                    "Her şeyi eski yerine koy…", "-", "Araçlar", "-", "Ayarlar…", "-", "1 saat uyut",
                                    "Çık"}));
    EXPECT_EQ(titles(tools(delegate->menu())).mid(0, 2),
              QStringList({"Sunum modu: masaüstünü gizle", "Ekran paylaşınca otomatik gizle"}));
}

TEST_F(App, ItemsComeAndGoWithTheirState)
{
    Defaults& d = Defaults::standard();
    raw(d).set("dil", "en");
    options.ai = true;
    // The release site knows a newer build.
    ManifestServer site;
    site.body = R"({"build": 200, "version": "1.4"})";
    updater = std::make_shared<Updater>(Updater::Config{site.site(), 100}, d);
    build();
    FolderRules::set(Defaults::standard(), "pdf", home.home() + "/Docs & Bills");
    raw(d).set("panoGecmisi", false);
    // A layout saved at an earlier start.
    raw(d).set(Store::layoutKey, QJsonArray{QJsonArray{desk + "/a.txt", "100", "100"}});
    raw(d).set(Store::layoutDateKey, BellyTime::now());
    delegate->applicationDidFinishLaunching();
    std::optional<Updater::CheckResult> answer;
    updater->check([&answer](Updater::CheckResult result) { answer = result; });
    ASSERT_TRUE(until([&] { return answer.has_value(); }));
    ASSERT_EQ(answer, Updater::CheckResult::found);
    delegate->buildMenu();
    QMenu* menu = delegate->menu();
    EXPECT_EQ(titles(menu).mid(0, 4),
              QStringList({"⬆︎ Download new version (1.4)", "-", "Chat  (Super+Alt+J)", "Tidy desktop"}));
    EXPECT_TRUE(find(menu, "restoreLayoutNow")->isEnabled());
    QMenu* clip = find(menu, "clipboardHistory")->menu();
    EXPECT_EQ(titles(clip), QStringList({"Off", "-", "Keep clipboard history (memory only)"}));
    // The rules: their heading, one line per kind, and the way to clear them.
    QMenu* rules = find(menu, "folderRules")->menu();
    const qsizetype kinds = FolderRules::kinds().size();
    const QStringList lines = titles(rules);
    ASSERT_EQ(lines.size(), kinds + 3);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"When tidying, send these to a folder:", "PDFs  →  ~/Docs & Bills",
                                            "Images  →  my belly (default)"}));
    EXPECT_EQ(lines.mid(kinds + 1), QStringList({"-", "Remove all rules"}));
    EXPECT_TRUE(rules->actions()[1]->isChecked());
    EXPECT_FALSE(rules->actions()[2]->isChecked());
    EXPECT_EQ(rules->actions()[2]->data().toInt(), 1);

    FolderRules::clearAll(Defaults::standard());
    raw(d).set("panoGecmisi", true);
    // A release without a version names none.
    site.body = R"({"build": 201})";
    answer.reset();
    updater->check([&answer](Updater::CheckResult result) { answer = result; });
    ASSERT_TRUE(until([&] { return answer.has_value(); }));
    delegate->buildMenu();
    menu = delegate->menu();
    EXPECT_EQ(titles(menu).first(), "⬆︎ Download new version");
    EXPECT_EQ(titles(find(menu, "folderRules")->menu()).size(), kinds + 1);
    EXPECT_EQ(titles(find(menu, "clipboardHistory")->menu()).first(), "Nothing copied yet");
}

// "Check for updates" in a build without an update site says so; only a
// site that does not answer is the network's fault.
TEST_F(App, CheckingForUpdatesNamesWhatIsMissing)
{
    raw(Defaults::standard()).set("dil", "en");
    updater = std::make_shared<Updater>(Updater::Config{QString(), 5}, Defaults::standard());
    build();
    delegate->applicationDidFinishLaunching();
    delegate->run("update");
    ASSERT_TRUE(until([&] { return !prompter->alerts.isEmpty(); }));
    EXPECT_EQ(prompter->alerts.last().message, "This build has no update site");
    EXPECT_FALSE(prompter->alerts.last().informative.contains("internet"));

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    updater = std::make_shared<Updater>(Updater::Config{QStringLiteral("http://127.0.0.1:%1").arg(port), 5},
                                        Defaults::standard());
    build();
    delegate->applicationDidFinishLaunching();
    prompter->alerts.clear();
    delegate->run("update");
    ASSERT_TRUE(until([&] { return !prompter->alerts.isEmpty(); }));
    EXPECT_EQ(prompter->alerts.last().message, "Couldn't check for updates");
}

TEST_F(App, TogglesStoreTheOppositeOfTheirCheckMark)
{
    delegate->applicationDidFinishLaunching();
    Defaults& d = Defaults::standard();
    const QList<QPair<QString, QString>> toggles = {
        {"togglePresentAuto", "sunumOtomatik"},
        {"toggleSweepReminder", "indirilenTemizligi"},
        {"toggleVideoHide", "videodaSaklan"},
        {"toggleCare", "halHatirSor"},
        {"toggleClipboard", "panoGecmisi"},
    };
    for (const auto& [action, key] : toggles) {
        QAction* item = find(delegate->menu(), action);
        ASSERT_NE(item, nullptr) << action.toStdString();
        const bool shown = item->isChecked();
        EXPECT_EQ(shown, d.boolean(key, false)) << action.toStdString();
        item->trigger();
        EXPECT_EQ(d.boolean(key), !shown) << action.toStdString();
        // The next build shows the stored value.
        delegate->buildMenu();
        EXPECT_EQ(find(delegate->menu(), action)->isChecked(), !shown) << action.toStdString();
    }
}

TEST_F(App, DropEatsWithReactionAndLineAndSpitLastBringsItBack)
{
    raw(Defaults::standard()).set("dil", "en");
    delegate->applicationDidFinishLaunching();
    const QString shot = file("shot.png", QByteArray(100, 'p'));
    drop({shot});
    delegate->store().settle();
    ASSERT_EQ(delegate->store().files().size(), 1);
    EXPECT_FALSE(QFile::exists(shot));
    EXPECT_EQ(delegate->monster()->count(), 1);
    ASSERT_FALSE(delegate->reactions().isEmpty());
    EXPECT_EQ(delegate->reactions().last(), MonsterState::Reaction::Happy);
    EXPECT_EQ(delegate->bubble().text(), "Nom nom!");

    const QString tax = file("tax.pdf");
    drop({tax});
    EXPECT_EQ(delegate->reactions().last(), MonsterState::Reaction::Yuck);
    EXPECT_EQ(delegate->bubble().text(), "Paperwork? Fine...");
    delegate->store().settle();

    // The privacy shield finds where a belly item came from.
    const QString inside = delegate->store().files().last().location();
    EXPECT_EQ(delegate->frame().services().get<Privacy>().originalFor()(inside), std::optional<QString>(tax));
    EXPECT_EQ(delegate->frame().services().get<Privacy>().originalFor()(desk + "/elsewhere.txt"), std::nullopt);

    find(delegate->menu(), "spitLast")->trigger();
    delegate->store().settle();
    EXPECT_TRUE(QFile::exists(tax));
    EXPECT_EQ(delegate->bubble().text(), "Here you go.");
    find(delegate->menu(), "spitLast")->trigger();
    delegate->store().settle();
    EXPECT_TRUE(QFile::exists(shot));
    EXPECT_EQ(delegate->monster()->count(), 0);
    find(delegate->menu(), "spitLast")->trigger();
    EXPECT_EQ(delegate->bubble().text(), "My belly is empty.");
}

TEST_F(App, SpeechOffStillEatsAndReacts)
{
    raw(Defaults::standard()).set("konusma", false);
    delegate->applicationDidFinishLaunching();
    timers->advance(2300); // past the first-run hello, which stays silent too
    drop({file("a.jpg")});
    delegate->store().settle();
    EXPECT_EQ(delegate->store().files().size(), 1);
    EXPECT_EQ(delegate->reactions().last(), MonsterState::Reaction::Happy);
    EXPECT_FALSE(delegate->bubble().shown());
}

TEST_F(App, BigMealBurpsAndSpeaksLater)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    delegate->applicationDidFinishLaunching();
    QStringList six;
    for (int i = 0; i < 6; ++i)
        six << file(QString("f%1.txt").arg(i));
    drop(six);
    EXPECT_EQ(delegate->reactions().last(), MonsterState::Reaction::Burp);
    EXPECT_FALSE(delegate->bubble().shown());
    timers->advance(900);
    EXPECT_EQ(delegate->bubble().text(), "Excuse me.");
}

TEST_F(App, TidyingSortsByTheRulesAndEatsTheRest)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    const QString reports = home.root() + "/Reports";
    FolderRules::set(Defaults::standard(), "pdf", reports);
    delegate->applicationDidFinishLaunching();
    const QString pdf = file("tax.pdf");
    const QString txt = file("notes.txt");
    delegate->run("eatDesktop");
    ASSERT_TRUE(until([&] { return delegate->bubble().shown(); }));
    delegate->store().settle();
    EXPECT_TRUE(QFile::exists(reports + "/tax.pdf"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(txt));
    ASSERT_EQ(delegate->store().files().size(), 1);
    EXPECT_EQ(delegate->store().files()[0].path, txt);
    EXPECT_EQ(delegate->bubble().text(), "Put 1 file in its rule folder, ate the rest.");
}

// A rule whose folder is the Desktop keeps its files there: no renaming to
// "rapor 2.pdf" at every tidy, and nothing of that kind eaten.
TEST_F(App, ARuleOntoTheDesktopLeavesItsFilesWhereTheyAre)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    delegate->applicationDidFinishLaunching();
    prompter->folders = {delegate->store().desktopDir()};
    find(delegate->menu(), "folderRules")->menu()->actions()[1]->trigger();
    ASSERT_TRUE(delegate->bubble().shown());
    EXPECT_EQ(delegate->bubble().text(), "Got it: PDFs now go to desk.");
    EXPECT_EQ(delegate->bubble().findChild<QTimer*>("hideTimer")->interval(), 4000);

    const QString report = file("rapor.pdf");
    for (const char* name : {"a.txt", "b.txt"}) {
        const QString other = file(name);
        delegate->run("eatDesktop");
        ASSERT_TRUE(until([&] { return !QFile::exists(other); }));
        delegate->store().settle();
    }
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_FALSE(QFile::exists(delegate->store().desktopDir() + "/rapor 2.pdf"));
    EXPECT_EQ(delegate->store().files().size(), 2);
}

TEST_F(App, PlacedFilesFlyBackOneByOne)
{
    delegate->applicationDidFinishLaunching();
    const QString a = file("a.txt"), b = file("b.txt"), c = file("c.txt");
    delegate->store().eat({a, b, c});
    delegate->store().settle();
    ASSERT_EQ(delegate->store().files().size(), 3);
    QList<EatenFile> chosen = delegate->store().files();
    // a and b had icon positions on the Desktop; c had none and goes at once.
    for (EatenFile& f : chosen)
        if (!f.path.endsWith("c.txt")) {
            f.deskX = 100;
            f.deskY = 100;
        }
    int pops = 0;
    delegate->sounds().onPlay = [&](const QString& played) { pops += played.endsWith("gulp.wav"); };
    // The hub closes before the paw flies.
    delegate->hubModule().showHub("belly");
    delegate->belly().handSpit(chosen);
    EXPECT_FALSE(delegate->popover()->isShown());
    delegate->store().settle();
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_FALSE(QFile::exists(a) && QFile::exists(b)); // the paw is still on its way
    ASSERT_TRUE(until([&] {
        delegate->store().settle(0);
        return QFile::exists(a) && QFile::exists(b);
    }));
    EXPECT_TRUE(delegate->store().files().isEmpty());
    // Each file in the paw is its own bite.
    EXPECT_GE(delegate->store().history().size(), 3);
    EXPECT_EQ(pops, 2);
}

// The desk's nudge, daily life's jobs and rules, and its life check.
TEST_F(App, RoutineTimersFireOnTheInjectedClock)
{
    const auto fired = [&](const char* name) { return timers->fired.count(QString::fromLatin1(name)); };
    delegate->applicationDidFinishLaunching();
    timers->advance(19999);
    EXPECT_EQ(fired("nudge"), 0);
    timers->advance(1);
    EXPECT_EQ(fired("nudge"), 1);
    timers->advance(40000);
    EXPECT_EQ(fired("jobs"), 1);
    timers->advance(540000); // 600 s after launch
    EXPECT_EQ(fired("jobs"), 10);
    EXPECT_EQ(fired("life"), 1);
    timers->advance(1800000 - 600000 + 20000); // 1820 s after launch
    EXPECT_EQ(fired("nudge"), 2);
    EXPECT_EQ(fired("life"), 3);
}

TEST_F(App, TheDailyGreetingComesOncePerDayAcrossRestarts)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    const auto greeting = [&] {
        delegate->applicationDidFinishLaunching();
        timers->advance(6999);
        EXPECT_FALSE(delegate->bubble().shown());
        timers->advance(1);
        return delegate->bubble().shown() ? delegate->bubble().text() : QString();
    };
    at(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    EXPECT_EQ(greeting(), "Good morning! ☀️");
    at(QDateTime(QDate(2024, 3, 4), QTime(18, 0)));
    build();
    EXPECT_EQ(greeting(), "");
    at(QDateTime(QDate(2024, 3, 5), QTime(13, 0)));
    build();
    EXPECT_EQ(greeting(), "Hey! 👋 Day 2 together 🔥");
    EXPECT_EQ(Defaults::standard().string("yoldasSonGun"), QString("2024-03-05"));
}

TEST_P(AppEitherWay, FocusFromTheMenuDimsAndPaysOnlyAtItsEndAndTheStripOpensTheCardThatSavesToDownloads)
{
    Defaults& d = Defaults::standard();
    raw(d).set("dil", "en");
    raw(d).set("halHatirSor", false);
    delegate->applicationDidFinishLaunching();
    timers->advance(7000); // the day's greeting and its points come first
    const int points = delegate->daily().companion().xp();
    const auto opacity = [&] { return delegate->monster()->windowOpacity(); };

    find(delegate->menu(), "toggleFocus")->trigger();
    EXPECT_EQ(find(delegate->menu(), "toggleFocus")->text(), "End focus");
    timers->advance(4500);
    ASSERT_TRUE(until([&] { return std::abs(opacity() - FrameParts::kFocusOpacity) < 0.01; }))
        << "opacity " << opacity() << ", invisible " << delegate->frame().invisible() << ", focus "
        << delegate->frame().busy().is(Busy::focus);
    find(delegate->menu(), "toggleFocus")->trigger();
    EXPECT_EQ(find(delegate->menu(), "toggleFocus")->text(), "Focus: 25 minutes");
    ASSERT_TRUE(until([&] { return std::abs(opacity() - 1.0) < 0.01; }));
    EXPECT_EQ(delegate->daily().companion().xp(), points);
    EXPECT_FALSE(delegate->frame().askShown());

    find(delegate->menu(), "toggleFocus")->trigger();
    timers->advance(1500 * 1000);
    EXPECT_EQ(delegate->daily().companion().xp(), points + 10);
    EXPECT_TRUE(delegate->frame().askShown());
    EXPECT_EQ(find(delegate->menu(), "toggleFocus")->text(), "Focus: 25 minutes");
    // Another period from the menu takes the break card away at once, not with a fade.
    find(delegate->menu(), "toggleFocus")->trigger();
    EXPECT_FALSE(delegate->frame().askShown());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<OverlayPanel*>(window) && window->isVisible());
    find(delegate->menu(), "toggleFocus")->trigger();

    // The nap item wakes the monster it put to sleep.
    find(delegate->menu(), "nap")->trigger();
    EXPECT_FALSE(delegate->monster()->isVisible());
    EXPECT_EQ(find(delegate->menu(), "nap")->text(), "Wake up");
    find(delegate->menu(), "nap")->trigger();
    EXPECT_TRUE(delegate->monster()->isVisible());
    EXPECT_EQ(find(delegate->menu(), "nap")->text(), "Nap for 1 hour");

    if (ai())
        return; // the chat carries the strip there
    delegate->run("toggleBelly");
    auto* strip = delegate->popover()->view()->findChild<CompanionStrip*>();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    QDir().mkpath(NOMLET_BINARY_DIR "/artifacts");
    delegate->popover()->grab().save(NOMLET_BINARY_DIR "/artifacts/belly-page-with-strip.png");
    strip->reportButton()->click();
    WeekReportView* card = delegate->daily().reportWindow();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->report().isCurrent);
    card->saveButton()->click();
    const QString monday = Days::string(Days::monday(Days::date(clock())));
    EXPECT_EQ(card->saved(), home.downloads() + "/Nomlet-report-card-" + monday + ".png");
    EXPECT_TRUE(QFile::exists(*card->saved()));
}

// A check-in waits while the hub is open and while the monster naps, and
// comes once neither holds.
TEST_F(App, CareQuestionsWaitForTheHubAndTheNap)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    at(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    delegate->applicationDidFinishLaunching();
    timers->advance(7000);
    delegate->run("toggleBelly");
    ASSERT_TRUE(delegate->popover()->isShown());
    timers->advance(60000);
    EXPECT_FALSE(delegate->frame().askShown()) << "over the hub";
    delegate->run("toggleBelly");
    ASSERT_FALSE(delegate->popover()->isShown());
    delegate->run("nap");
    timers->advance(60000);
    EXPECT_FALSE(delegate->frame().askShown()) << "during the nap";
    delegate->run("nap");
    timers->advance(60000);
    EXPECT_TRUE(delegate->frame().askShown());
}

TEST_F(App, QuitAsksOnlyWithAFullBelly)
{
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(delegate->applicationShouldTerminate(), Quitting::Reply::TerminateNow);
    drop({file("a.txt")});
    // Right after the drop: the alert counts it.
    prompter->answers = {2};
    EXPECT_EQ(delegate->applicationShouldTerminate(), Quitting::Reply::Cancel);
    ASSERT_EQ(prompter->alerts.size(), 1);
    EXPECT_EQ(prompter->alerts[0].buttons.size(), 3);
    EXPECT_TRUE(delegate->monster()->isVisible());
}

TEST_F(App, ClickAndReopenAskForTheBellyPage)
{
    delegate->applicationDidFinishLaunching();
    QStringList toggled, shown;
    QObject::connect(delegate.get(), &AppDelegate::hubToggleRequested, [&](const QString& t) { toggled << t; });
    QObject::connect(delegate.get(), &AppDelegate::hubShowRequested, [&](const QString& t) { shown << t; });
    delegate->monster()->onClick();
    EXPECT_TRUE(delegate->popover()->isShown());
    find(delegate->menu(), "toggleBelly")->trigger();
    EXPECT_FALSE(delegate->popover()->isShown());
    EXPECT_FALSE(delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(delegate->popover()->isShown());
    // Reopening while it shows never closes it.
    EXPECT_FALSE(delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(delegate->popover()->isShown());
    EXPECT_EQ(toggled, QStringList({"belly", "belly"}));
    EXPECT_EQ(shown, QStringList({"belly", "belly", "belly"}));
    delegate->popover()->dismiss();

    // While hidden, a click only brings the monster back.
    delegate->frame().setInvisible(true);
    delegate->monster()->onClick();
    EXPECT_FALSE(delegate->invisible());
    EXPECT_EQ(toggled.size(), 2);
}

// The modules wire the monster's callbacks whose work they own: the root
// wires none, so a program without one of them answers that callback with
// nothing at all, never with an action no module registered.
TEST_F(App, EachModuleWiresTheMonsterCallbacksItOwns)
{
    CriticalLines critical;
    delegate->applicationDidFinishLaunching();
    MonsterView* monster = delegate->monster();
    ASSERT_TRUE(monster->onEat && monster->onDragEnter && monster->onClick && monster->onTickle
                && monster->onHoldStart && monster->onHoldEnd);

    monster->onTickle();
    EXPECT_TRUE(delegate->bubble().shown());
    EXPECT_TRUE(delegate->bubble().text() == "Hahaha stop! That tickles!"
                || delegate->bubble().text() == "Hahaha yapma! Gıdıklanıyorum!")
        << delegate->bubble().text().toStdString();
    monster->onHoldStart();
    monster->onHoldEnd();
    EXPECT_TRUE(critical.lines().isEmpty()) << critical.lines().join("\n").toStdString();
}

TEST_F(App, HubPagesTheModulesDeclareHaveTheirRawValuesAndTitles)
{
    delegate->applicationDidFinishLaunching();
    const Hub& hub = delegate->hub();
    const QStringList raws{"chat", "ai", "mac", "look", "settings", "belly"};
    ASSERT_EQ(hub.all().size(), raws.size());
    for (int i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(hub.all()[i].rawValue(), raws[i]);
        EXPECT_EQ(hub.fromRawValue(raws[i]), hub.all()[i]);
    }
    for (const char* other : {"", "Belly", "bellyy", "sohbet"})
        EXPECT_FALSE(hub.fromRawValue(other).has_value()) << other;

    raw(Defaults::standard()).set("dil", "tr");
    EXPECT_EQ(hub.title(BellyPages::belly), QString("Karın"));
    EXPECT_EQ(hub.title(AIPages::ai), QString("Yapay zekâ"));
    EXPECT_EQ(hub.title(SystemPages::machine), QString("Bilgisayar"));
    raw(Defaults::standard()).set("dil", "en");
    EXPECT_EQ(hub.title(BellyPages::belly), QString("Belly"));
    EXPECT_EQ(hub.title(SystemPages::machine), QString("Computer"));
    raw(Defaults::standard()).set("dil", "fr");
    EXPECT_EQ(hub.title(SystemPages::machine), QString("Ordinateur"));
}

TEST_P(AppEitherWay, HubKeepsTheAskedPageAndShowsWhatItHas)
{
    delegate->applicationDidFinishLaunching();
    HubPopover* popover = delegate->popover();
    ASSERT_NE(popover, nullptr);
    HubView* view = popover->view();
    // The machine, look, settings and belly pages are always there, the belly's tab at the right
    // end; the chat and AI pages, the AI tab with its status dot, only with the AI switch on.
    const QList<HubTab> aiTab = ai() ? QList<HubTab>{ChatPages::chat, AIPages::ai} : QList<HubTab>{};
    EXPECT_EQ(view->tabs(), aiTab + QList<HubTab>({SystemPages::machine, LooksPages::look, HubTabs::settings, BellyPages::belly}));
    EXPECT_EQ(view->offers(AIPages::ai), ai());
    if (ai()) {
        EXPECT_TRUE(view->header()->button(AIPages::ai)->dot());
        // While the film drives the chat, its settings face has no tab.
        Chat& chat = delegate->frame().services().get<Chat>();
        chat.setDemoMode(true);
        EXPECT_FALSE(view->tabs().contains(AIPages::ai));
        chat.setDemoMode(false);
        EXPECT_TRUE(view->tabs().contains(AIPages::ai));
    }
    EXPECT_EQ(view->header()->button(BellyPages::belly)->count(), 0);

    delegate->hubModule().showHub("chat"); // without AI: no chat page
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(delegate->hub().tab(), ChatPages::chat); // stored as asked
    EXPECT_EQ(view->shown(), ai() ? ChatPages::chat : BellyPages::belly);
    EXPECT_EQ(view->header()->button(BellyPages::belly)->selected(), !ai());
    EXPECT_EQ(qobject_cast<BellyView*>(view->currentPage()) != nullptr, !ai());
    // Another page is asked for: the belly toggle switches and stays open.
    delegate->hubModule().toggleHub("belly");
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(delegate->hub().tab(), BellyPages::belly);
    delegate->hubModule().toggleHub("belly");
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(popover->behaviour(), HubPopover::Behaviour::transient);

    // The tab's count follows the belly.
    drop({file("a.txt"), file("b.txt")});
    delegate->store().settle();
    EXPECT_TRUE(until([&] { return view->header()->button(BellyPages::belly)->count() == 2; }));

    // The look page comes from the looks' module.
    view->go(LooksPages::look);
    EXPECT_NE(qobject_cast<AppearanceView*>(view->currentPage()), nullptr);
    EXPECT_TRUE(view->header()->button(LooksPages::look)->selected());
    EXPECT_FALSE(view->header()->button(BellyPages::belly)->selected());
    // Without the AI switch, asking for the chat stores and shows the belly.
    view->go(ChatPages::chat);
    EXPECT_EQ(delegate->hub().tab(), ai() ? ChatPages::chat : BellyPages::belly);
}

// The machine page joins the hub from the system module and samples only
// while it is the page on screen.
TEST_F(App, MachinePageSamplesOnlyWhileShown)
{
    delegate->applicationDidFinishLaunching();
    HubView* view = delegate->popover()->view();
    ASSERT_TRUE(view->offers(SystemPages::machine));
    delegate->hubModule().showHub("mac");
    auto* page = qobject_cast<MachineView*>(view->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->monitor().isStarted());
    ASSERT_TRUE(until([&] { return !page->monitor().memoryHistory().isEmpty(); }));
    delegate->hubModule().showHub("belly");
    EXPECT_FALSE(page->monitor().isStarted());
    delegate->hubModule().showHub("mac");
    EXPECT_TRUE(page->monitor().isStarted());
    delegate->popover()->dismiss();
    EXPECT_FALSE(page->monitor().isStarted());
}

// A disk finding's magnifier shows all its files in one view of the file
// manager: one request with every file, not one per file.
TEST_F(App, AFindingsFilesAreShownInOneView)
{
    delegate->applicationDidFinishLaunching();
    delegate->hubModule().showHub("mac");
    auto* page = qobject_cast<MachineView*>(delegate->popover()->view()->currentPage());
    ASSERT_NE(page, nullptr);
    const QStringList files = {desk + "/a.mov", desk + "/b.mov", desk + "/c.mov"};
    ASSERT_TRUE(page->diskSection()->onShow);
    page->diskSection()->onShow(files);
    EXPECT_EQ(opener->revealedTogether, QList<QStringList>({files}));
    EXPECT_TRUE(opener->revealed.isEmpty());
}

using AppOnFakeDesktop = App;

namespace {

// The heaviest app of a strained machine, and the offer to quit it.
AppLoad bigEditor()
{
    AppLoad heavy;
    heavy.app = RunningApp{4242, "Big Editor", QString(), 77};
    heavy.name = "Big Editor";
    heavy.memory = 2147483648ULL;
    heavy.cpu = 20;
    return heavy;
}
const char* const kQuitOffer =
    "Your computer is lagging! Big Editor is the heaviest (2 GB of memory). Want me to close it? Click.";

} // namespace

// A strain names the heaviest app and offers to quit it: the bubble's click
// asks first; a mild strain only gives the tip.
TEST_F(AppOnFakeDesktop, StrainOfferAsksBeforeQuittingTheHeaviestApp)
{
    raw(Defaults::standard()).set("dil", "en");
    delegate->applicationDidFinishLaunching();
    AppLoad heavy = bigEditor();
    delegate->systemModule().offerRelief(0.91, heavy);
    EXPECT_EQ(delegate->bubble().text(), kQuitOffer);
    QWidget* bubble = delegate->bubble().window();
    ASSERT_NE(bubble, nullptr);
    prompter->answers = {0};
    const QPoint at = bubble->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bubble->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bubble, &press);
    ASSERT_TRUE(until([&] { return !prompter->alerts.isEmpty(); }));
    EXPECT_EQ(prompter->alerts.last().message, "Quit Big Editor?");

    heavy.memory = 250000000;
    heavy.cpu = 80;
    delegate->systemModule().offerRelief(0.5, heavy);
    EXPECT_EQ(delegate->bubble().text(), "Your computer is struggling a bit (memory 50%). Closing unused tabs would help.");
}

// Every confirmed quit counts one rescue in the week's tally, from the
// strain offer's bubble and from the machine page; a group counts once, a
// cancelled question or an app without a window not at all.
TEST_F(AppOnFakeDesktop, ConfirmedQuitsCountRescues)
{
    raw(Defaults::standard()).set("dil", "en");
    delegate->applicationDidFinishLaunching();
    // Real processes of the user's, each with one window.
    std::vector<std::unique_ptr<QProcess>> sleepers;
    QList<RunningApp> apps;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start("sleep", {"60"});
        ASSERT_TRUE(p->waitForStarted());
        const int pid = int(p->processId());
        const std::optional<ProcFs::Process> proc = ProcFs().process(pid);
        ASSERT_TRUE(proc);
        apps << RunningApp{pid, QString("Sleeper %1").arg(i), QString(), proc->startTime};
        fakes.windows->listed << WindowList::Window{quint32(10 + i), pid, "sleep", apps.last().name, QString()};
        sleepers.push_back(std::move(p));
    }
    const auto rescues = [this] { return delegate->daily().companion().week().rescues; };
    const qint64 before = rescues();
    SystemModule& system = delegate->systemModule();

    // The strain offer: asked, cancelled, nothing counted.
    AppLoad heavy = bigEditor();
    heavy.app = apps[0];
    heavy.name = apps[0].name;
    system.offerRelief(0.91, heavy);
    QWidget* bubble = delegate->bubble().window();
    ASSERT_NE(bubble, nullptr);
    prompter->answers = {0};
    widgettest::pressCentre(bubble);
    ASSERT_TRUE(until([&] { return prompter->alerts.size() == 1; }));
    EXPECT_EQ(rescues(), before);
    // Asked again and confirmed: one.
    prompter->answers = {1};
    EXPECT_TRUE(system.confirmQuit(apps[0], apps[0].name));
    EXPECT_EQ(rescues(), before + 1);
    // Its window is gone now: nothing was asked, nothing counted.
    prompter->answers = {1};
    EXPECT_FALSE(system.confirmQuit(apps[0], apps[0].name));
    EXPECT_EQ(rescues(), before + 1);

    // The machine page's quit of two apps at once: one for the group.
    prompter->answers = {1};
    system.confirmQuitMany({apps[1], apps[2]});
    EXPECT_EQ(fakes.windows->closeRequests, QList<quint32>({10, 11, 12}));
    EXPECT_EQ(rescues(), before + 2);
    for (auto& p : sleepers) {
        p->kill();
        p->waitForFinished(5000);
    }
}

// The guided tour has the stage: a strain meanwhile is not told, one after it is.
TEST_F(AppOnFakeDesktop, TheStrainAlertStaysSilentDuringTheGuidedTour)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    delegate->applicationDidFinishLaunching();
    AppLoad heavy = bigEditor();

    delegate->run("startTutorial");
    ASSERT_TRUE(delegate->tutorialActive());
    QStringList sounds;
    delegate->sounds().onPlay = [&](const QString& sound) { sounds << sound; };
    delegate->systemModule().offerRelief(0.91, heavy);
    EXPECT_NE(delegate->bubble().text(), kQuitOffer);
    EXPECT_TRUE(sounds.isEmpty()) << sounds.join(", ").toStdString();

    ASSERT_TRUE(delegate->onboarding().tour().escape());
    ASSERT_TRUE(until([&] { return !delegate->tutorialActive(); }));
    delegate->systemModule().offerRelief(0.91, heavy);
    EXPECT_EQ(delegate->bubble().text(), kQuitOffer);
}

TEST_F(App, PrivateFilesWindowComesBackUntilItsOwnCloseDiscardsIt)
{
    raw(Defaults::standard()).set("dil", "en");
    delegate->applicationDidFinishLaunching();
    delegate->run("privacy");
    QPointer<QWidget> first = delegate->privacy().privacyWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QString("Private files"));
    EXPECT_EQ(first->size(), QSize(480, 560));
    // The title bar's close keeps it.
    first->close();
    delegate->run("openPrivacy");
    EXPECT_EQ(delegate->privacy().privacyWindow(), first.data());
    EXPECT_TRUE(first->isVisible());
    // The view's own Close discards it; the next opening builds a new one.
    QAbstractButton* close = nullptr;
    for (QAbstractButton* b : first->findChildren<QAbstractButton*>())
        if (b->text() == QLatin1String("Close"))
            close = b;
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(delegate->privacy().privacyWindow(), nullptr);
    EXPECT_TRUE(until([&] { return first.isNull(); }));
    delegate->run("openPrivacy");
    EXPECT_NE(delegate->privacy().privacyWindow(), nullptr);
}

TEST_F(App, SettingsItemOpensTheHubOnTheSettingsPage)
{
    raw(Defaults::standard()).set("dil", "en");
    delegate->applicationDidFinishLaunching();
    QAction* item = find(delegate->menu(), "openSettings");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    HubPopover* popover = delegate->popover();
    ASSERT_TRUE(popover->isShown());
    EXPECT_EQ(popover->view()->shown(), HubTabs::settings);
    EXPECT_TRUE(popover->view()->header()->button(HubTabs::settings)->selected());
    auto* page = qobject_cast<SettingsView*>(popover->view()->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // Every button here has its window or action in place.
    EXPECT_TRUE(page->findChild<PillLabel*>("privacy")->isEnabled());
    EXPECT_TRUE(page->findChild<PillLabel*>("safety")->isEnabled());
    EXPECT_TRUE(page->findChild<PillLabel*>("update")->isEnabled());
    EXPECT_TRUE(page->findChild<PillLabel*>("feedback")->isEnabled());
    page->findChild<PillLabel*>("feedback")->click();
    ASSERT_NE(delegate->feedback().feedbackWindow(), nullptr);
    EXPECT_TRUE(delegate->feedback().feedbackWindow()->isVisible());
}

// A switch only stores its value; its owner reacts from launching on, before
// the change returns, until the delegate is gone.
TEST_F(App, TheBridgeReachesTheModuleFromLaunchUntilTheDelegateIsGone)
{
    Defaults& d = Defaults::standard();
    raw(d).set("dil", "en");
    // Before launching nothing listens.
    raw(d).set("indirilenIzle", true);
    EXPECT_FALSE(delegate->desk().downloads().running());
    raw(d).set("indirilenIzle", false);

    delegate->applicationDidFinishLaunching();
    delegate->bubble().say("Hello", delegate->monster(), 5);
    ASSERT_TRUE(delegate->bubble().shown());
    // Each change is carried out before the call returns, in the order made.
    raw(d).set("konusma", false);
    EXPECT_FALSE(delegate->bubble().shown());
    raw(d).set("indirilenIzle", true);
    EXPECT_TRUE(delegate->desk().downloads().running());
    delegate->run("privacy");
    EXPECT_NE(delegate->privacy().privacyWindow(), nullptr);
    // A key without an owner is only stored; an unknown action does nothing
    // (but the log says so).
    raw(d).set("bilinmeyenAyar", true);
    EXPECT_EQ(d.boolean("bilinmeyenAyar"), true);
    EXPECT_FALSE(delegate->handles("bilinmeyen"));
    delegate->run("bilinmeyen");
    EXPECT_TRUE(prompter->alerts.isEmpty());

    close();
    raw(d).set("sistemIzle", false);
    raw(d).set("indirilenIzle", false);
    EXPECT_EQ(d.boolean("sistemIzle"), false);
    EXPECT_TRUE(prompter->alerts.isEmpty());
}

TEST_F(App, LanguageChosenOnThePageRetextsThePageAndTheMenu)
{
    SettingsView* page = launchOnSettings("tr");
    ASSERT_NE(page, nullptr);
    auto* language = page->findChild<QComboBox*>("dil");
    const int english = language->findData("en");
    language->setCurrentIndex(english);
    emit language->activated(english);
    const QStringList menu = titles(delegate->menu());
    EXPECT_EQ(menu.mid(menu.indexOf("Tidy desktop"), 2), QStringList({"Tidy desktop", "Spit last bite"}));
    spin();
    QStringList labels;
    for (QLabel* l : page->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Sounds"));
    EXPECT_FALSE(labels.contains("Sesler"));
    EXPECT_EQ(delegate->popover()->view()->header()->button(HubTabs::settings)->toolTip(), "Settings");
}

// The windows other than pop-ups that come up while it lives.
class WindowsShown : public QObject {
public:
    WindowsShown() { qApp->installEventFilter(this); }
    ~WindowsShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow() && w->windowType() != Qt::Popup
            && w->windowType() != Qt::ToolTip)
            names << QString::fromLatin1(w->metaObject()->className()) + ":" + w->objectName();
        return false;
    }
    QStringList names;
};

// Every text each hub page shows: labels, buttons and the items of its
// pop-up menus, page by page.
QHash<HubTab, QStringList> hubTexts(HubView& view)
{
    QHash<HubTab, QStringList> out;
    for (HubTab tab : view.tabs()) {
        view.go(tab);
        QWidget* page = view.currentPage();
        QStringList& texts = out[tab];
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page))
                continue;
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            else if (auto* box = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < box->count(); ++i)
                    texts << box->itemText(i);
        }
    }
    return out;
}

TEST_P(AppEitherWay, EveryHubPageFollowsTheLanguageAtOnce)
{
    Defaults& d = Defaults::standard();
    // The pages as the user sees them: in the shown hub.
    const auto open = [this] {
        launch();
        delegate->run("toggleBelly");
        EXPECT_TRUE(until([this] { return delegate->popover()->isVisible(); }));
        return delegate->popover()->view();
    };
    raw(d).set("dil", "tr");
    const QHash<HubTab, QStringList> turkish = hubTexts(*open());
    raw(d).set("dil", "en");
    build();
    HubView& view = *open();
    const QHash<HubTab, QStringList> english = hubTexts(view);
    EXPECT_EQ(english.contains(AIPages::ai), ai());

    // Picked on the settings page as the user does, through the open menu.
    // No window of its own may come up meanwhile: under a window manager
    // it takes the focus, and that closes the hub.
    raw(d).set("zamanliTemizlik", true);
    WindowsShown shown;
    view.go(HubTabs::settings);
    auto* language = view.currentPage()->findChild<QComboBox*>("dil");
    ASSERT_NE(language, nullptr);
    language->showPopup();
    QAbstractItemView* list = language->view();
    ASSERT_TRUE(until([&] { return list->isVisible(); }));
    const QModelIndex turkishItem = list->model()->index(language->findData("tr"), 0);
    list->scrollTo(turkishItem);
    const QPointF at = list->visualRect(turkishItem).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &click);
    }
    ASSERT_TRUE(until([&] { return d.string("dil") == QString("tr"); }));
    spin(300);
    // The hub stays open.
    EXPECT_TRUE(delegate->popover()->isVisible());
    EXPECT_EQ(shown.names, QStringList());
    const QHash<HubTab, QStringList> switched = hubTexts(view);
    ASSERT_EQ(switched.keys(), turkish.keys());
    // Nothing English stays that a start in Turkish would not show (a live
    // figure may change between the looks).
    static const QRegularExpression figure(QStringLiteral("[0-9]"));
    for (auto it = switched.begin(); it != switched.end(); ++it) {
        EXPECT_NE(it.value(), english.value(it.key())) << it.key().rawValue().toStdString();
        for (const QString& text : it.value())
            if (!text.isEmpty() && english.value(it.key()).contains(text) && !turkish.value(it.key()).contains(text)
                && !text.contains(figure))
                ADD_FAILURE() << it.key().rawValue().toStdString() << ": " << text.toStdString();
    }
}

TEST_F(App, PrivateFilesFromThePageAsksTwiceBeforeTheShieldGoesOff)
{
    SettingsView* page = launchOnSettings("en");
    ASSERT_NE(page, nullptr);
    page->findChild<PillLabel*>("privacy")->click();
    QWidget* window = delegate->privacy().privacyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* shield = window->findChild<QCheckBox*>("shield");
    ASSERT_NE(shield, nullptr);
    ASSERT_TRUE(shield->isChecked());

    // "Keep it on" at the second question: still on.
    prompter->answers = {1, 0};
    shield->click();
    ASSERT_EQ(prompter->alerts.size(), 2);
    EXPECT_EQ(prompter->alerts[0].message, "Turn off the privacy shield?");
    EXPECT_EQ(prompter->alerts[1].message, "Are you sure?");
    EXPECT_TRUE(shield->isChecked());
    EXPECT_TRUE(delegate->frame().services().get<Privacy>().enabled());

    prompter->answers = {1, 1};
    shield->click();
    EXPECT_EQ(prompter->alerts.size(), 4);
    EXPECT_FALSE(shield->isChecked());
    EXPECT_FALSE(delegate->frame().services().get<Privacy>().enabled());
    delegate->frame().services().get<Privacy>().setEnabled(true);

    // Pressed again, the page brings the same window back.
    window->close();
    page->findChild<PillLabel*>("privacy")->click();
    EXPECT_EQ(delegate->privacy().privacyWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

class AppHotKeys : public App {
protected:
    void SetUp() override
    {
        options.hotKeys = true;
        App::SetUp();
    }
};

using AppHotKeysEitherWay = WithAISwitch<AppHotKeys>;

TEST_F(AppHotKeys, SuperAltKAsksForTheBellyPage)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    delegate->applicationDidFinishLaunching();
    QStringList toggled;
    QObject::connect(delegate.get(), &AppDelegate::hubToggleRequested, [&](const QString& t) { toggled << t; });
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "super+alt+k"}), 0);
    ASSERT_TRUE(until([&] { return !toggled.isEmpty(); }));
    EXPECT_EQ(toggled, QStringList({"belly"}));
    // Without a hold-down key the push-to-talk pair arrives once each (the
    // voice module's actions are stood in for: no microphone here).
    int started = 0, ended = 0;
    delegate->frame().addAction("startPushToTalk", [&](QAction*) { ++started; });
    delegate->frame().addAction("endPushToTalk", [&](QAction*) { ++ended; });
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "super+alt+l"}), 0);
    ASSERT_TRUE(until([&] { return ended == 1; }));
    EXPECT_EQ(started, 1);
}

TEST_F(AppHotKeys, CtrlCommaInTheOpenMenuOpensTheSettingsPage)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    delegate->applicationDidFinishLaunching();
    QMenu* menu = delegate->menu();
    menu->popup(QPoint(300, 300));
    ASSERT_TRUE(until([&] { return menu->isVisible() && QApplication::activePopupWidget() == menu; }));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", "ctrl+comma"}), 0);
    ASSERT_TRUE(until([&] { return delegate->popover()->isShown(); }));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(delegate->popover()->view()->shown(), HubTabs::settings);
}

TEST_P(AppHotKeysEitherWay, KeysAnotherProgramHoldsAreReportedOnce)
{
    // Another program holds the keys first: those a Nomlet of this build
    // takes (the chat key only where the build has the AI). It says when it
    // holds them, so nothing here needs to try them, which would hold them
    // for an instant itself.
    const QStringList letters = Features::ai ? QStringList{"j", "l", "k"} : QStringList{"l", "k"};
    QProcess holder;
    holder.start(QStringLiteral(NOMLET_HELPER_DIR "/key_holder"), letters);
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(until([&] { return holder.canReadLine(); }));
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    raw(Defaults::standard()).set("kullaniciAdi", "Sam");
    delegate->applicationDidFinishLaunching();
    holder.kill();
    holder.waitForFinished();
    // The other program runs its build's AI switch: the chat key is held
    // only when both want it.
    const QString keys = ai() && Features::ai ? "Super+Alt+J, Super+Alt+L, Super+Alt+K" : "Super+Alt+L, Super+Alt+K";
    const QString conflict = "Another program already uses " + keys + ", so that shortcut won't work.";
    EXPECT_EQ(delegate->bubble().text(), conflict);
    // The greeting five seconds later waits until the problem was read.
    timers->advance(5000);
    EXPECT_EQ(delegate->bubble().text(), conflict);
    timers->advance(1000);
    EXPECT_EQ(delegate->bubble().text(), "Hi Sam! 👋");
}

// Where no tray host comes, the monster says once where its menu is; a host
// that comes later gets the icon.
class AppTray : public App {
protected:
    void SetUp() override
    {
        options.tray = true;
        fakes.tray->hostRuns = false;
        App::SetUp();
    }
};

TEST_F(AppTray, NoTrayHostIsToldOnce)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    const QString line = "There's no tray on this desktop for my icon: right-click me for my menu.";
    delegate->applicationDidFinishLaunching();
    timers->advance(TrayIcon::kGraceMs - 1);
    EXPECT_NE(delegate->bubble().text(), line);
    timers->advance(TrayIcon::kWatchMs);
    ASSERT_TRUE(delegate->bubble().shown());
    EXPECT_EQ(delegate->bubble().text(), line);
    delegate->bubble().hide();
    timers->advance(10 * TrayIcon::kWatchMs);
    EXPECT_FALSE(delegate->bubble().shown() && delegate->bubble().text() == line);
}

class AppWithoutPrograms : public App {
protected:
    void SetUp() override
    {
        opener->works = false;
        App::SetUp();
    }
};

// A desktop without a program for what is opened: the monster says so.
TEST_F(AppWithoutPrograms, NoProgramForAFileIsSaid)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    delegate->applicationDidFinishLaunching();
    prompter->answers << 1; // "Open rescue folder"
    delegate->run("showSafety");
    ASSERT_EQ(opener->opened.size(), 1);
    // Esc answers "OK", as it does any alert with one plain way out.
    EXPECT_EQ(prompter->alerts.last().escape, 0);
    const QString line = "There's no program on this desktop that opens cloud.";
    for (int i = 0; i < 30 && !(delegate->bubble().shown() && delegate->bubble().text() == line); ++i)
        timers->advance(1000);
    EXPECT_EQ(delegate->bubble().text(), line);
}

INSTANTIATE_TEST_SUITE_P(AI, AppEitherWay, ::testing::Bool(), aiSwitchName);
INSTANTIATE_TEST_SUITE_P(AI, AppHotKeysEitherWay, ::testing::Bool(), aiSwitchName);

NOMLET_WIDGET_TEST_MAIN
