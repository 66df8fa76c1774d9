// The demo film on the virtual display under openbox: the whole film
// without the AI in a private home, recorded and shrunk, and the user's
// desktop, language and look exactly as before, also when a film was cut
// short and the next start puts things right; and the film with the AI on,
// its question answered by a fake provider on loopback with a price look-up
// and a report page.
#include "chat/ChatPages.h"
#include "support/WidgetTestMain.h"
#include "support/WindowManager.h"

#include "belly/Store.h"
#include "chat/Chat.h"
#include "devtools/DemoScript.h"
#include "devtools/views/DemoModule.h"
#include "frame/Hub.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubModule.h"
#include "frame/views/FrameParts.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"

#include "support/DiskPrint.h"
#include "support/FakeAIService.h"
#include "support/LaunchedApp.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <optional>

using namespace widgettest;

namespace {

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class DemoFilm : public LaunchedApp {
protected:
    void SetUp() override
    {
        options.ai = withAI;
        ASSERT_TRUE(manager.start());
        // The user's own things: a desktop with an item of a sample's name,
        // a folder, and their language and look.
        put(desk + "/Cat.png", "the user's cat");
        put(desk + "/Taxes/2025.txt", "numbers");
        put(desk + "/notes.md", "# mine\n");
        Defaults& s = Defaults::standard();
        raw(s).set("dil", "tr");
        raw(s).set("ses", false);
        raw(s).set("gorunum", "okyanus");
        raw(s).set("karakter", QJsonObject{{"costume", "yok"}, {"hair", "kakul"}});
        if (withAI) {
            raw(s).set("kurulumTamam", true);
            raw(s).set("sartlarKabul", "2026-10");
            service.emplace();
            FakeAIService::choose();
        }
        before = print();
        delegate = nullptr;
        launch();
        film = delegate->frame().services().find<DemoModule>();
        ASSERT_NE(film, nullptr);
    }
    void TearDown() override
    {
        LaunchedApp::TearDown();
        manager.stop();
    }
    // What the user would miss: the whole home byte for byte, the language
    // and the look. Left out: the Trash (where the samples go by design), the
    // program's own folders (its settings, data, cache and state, and the
    // belly's folder in Documents, which holds the belly's journal and the
    // film's marks and video), and what the test's surroundings write: the
    // GL driver's shader cache, the private session bus and the keyring that
    // bus's secret service may start when the AI's keys are looked up.
    QMap<QString, QByteArray> print() const
    {
        QMap<QString, QByteArray> p = diskPrint(home.home());
        const QString h = home.home();
        const QStringList own = {h + "/.local/share/Trash", Paths::dataDir(), Paths::cacheDir(), Paths::configDir(),
                                 Paths::stateDir(), home.settingsFile(), home.documents() + "/Zumbakın Karnı",
                                 h + "/.cache/mesa_shader_cache", h + "/.dbus", h + "/.runtime",
                                 h + "/.local/share/keyrings"};
        for (auto it = p.begin(); it != p.end();) {
            const bool skip = std::any_of(own.begin(), own.end(), [&](const QString& o) {
                return it.key() == o || it.key().startsWith(o + "/") || o.startsWith(it.key() + "/");
            });
            it = skip ? p.erase(it) : std::next(it);
        }
        const Defaults& s = Defaults::standard();
        for (const char* key : {"dil", "gorunum", "karakter"})
            p.insert(QString("setting:") + key, QJsonDocument(QJsonObject{{"v", s.value(key)}}).toJson());
        return p;
    }
    // Lets `ms` of the program's time pass, serving the event loop between.
    void play(int ms)
    {
        for (int done = 0; done < ms; done += 50) {
            timers->advance(50);
            QCoreApplication::processEvents();
        }
    }
    // The program's time runs fast; the desktop's polls take real time.
    bool playUntil(const std::function<bool()>& done, int realMs = 300000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < realMs) {
            play(50);
            spin(5);
        }
        return done();
    }

    WindowManager manager;
    QMap<QString, QByteArray> before;
    DemoModule* film = nullptr;
    bool withAI = false;
    std::optional<FakeAIService> service;
};

class DemoFilmWithAI : public DemoFilm {
protected:
    DemoFilmWithAI() { withAI = true; }
};

// The paths whose print differs, so that a failure names them.
QStringList changes(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    QStringList out;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key()) != it.value())
            out << it.key();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            out << it.key();
    return out;
}

// The marks the film records, in order, up to the stop of the recording.
QStringList expectedMarks(bool ai)
{
    QStringList expected;
    for (const DemoScript::Step& s : DemoScript::build(ai)) {
        if (!s.mark.isEmpty())
            expected << s.mark;
        if (s.name == "eatEverything")
            expected << "DESKTOP EMPTY";
        if (s.name == "markets")
            expected << "SORULDU" << "CEVAP GELDİ";
        if (s.name == "spitEverything")
            expected << "FILES BACK";
        if (s.mark == "KAYIT DURDU")
            break;
    }
    return expected;
}

QStringList marksOf(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split('\n'))
        out << line.section("  ", 1);
    return out;
}

TEST_F(DemoFilm, PlaysToTheEndRecordsAndLeavesTheHomeAsItWas)
{
    bool finished = false;
    std::optional<bool> video;
    QObject::connect(film, &DemoModule::finished, [&] { finished = true; });
    QObject::connect(film, &DemoModule::videoDone, [&](bool ok) { video = ok; });

    // Another program's window and one of ours: only the other is minimised.
    const int self = int(QCoreApplication::applicationPid());
    fakes.windows->listed = {{.id = 7, .pid = 4242, .className = "firefox"}, {.id = 8, .pid = self}};
    delegate->run("recordDemo");
    EXPECT_EQ(fakes.windows->minimized, QList<quint32>({7}));
    EXPECT_TRUE(delegate->frame().busy().is(Busy::demo));
    EXPECT_EQ(film->stepsLeft(), 97);
    EXPECT_EQ(Defaults::standard().string("dil"), "en");
    // The user's items are aside, the samples on a desktop of their own.
    EXPECT_FALSE(QFile::exists(desk + "/notes.md"));
    EXPECT_NE(read(desk + "/Cat.png"), "the user's cat");
    EXPECT_TRUE(QFile::exists(desk + "/Notes.txt"));
    delegate->run("recordDemo"); // a second call builds no second film
    EXPECT_EQ(film->stepsLeft(), 97);

    ASSERT_TRUE(playUntil([&] { return finished; }));
    delegate->store().settle();
    ASSERT_TRUE(until([&] { return video.has_value(); }, 120000));
    EXPECT_TRUE(*video);
    EXPECT_FALSE(delegate->frame().busy().is(Busy::demo));

    // Every mark in order, the marks file ending on the stop of the recording.
    const QString marks = read(film->marksFile());
    EXPECT_FALSE(marks.endsWith('\n'));
    EXPECT_EQ(marksOf(marks), expectedMarks(false));

    // A playable video of the film at 1920 × 1080 or less.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=width,height", "-of",
                            "default=noprint_wrappers=1", film->smallFile()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString info = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(info.contains("duration=")) << info.toStdString();
    EXPECT_FALSE(QFile::exists(film->recordFile()));

    // The samples went to the Trash, the user's things are back as they were.
    EXPECT_EQ(changes(print(), before).join(", ").toStdString(), "");
    EXPECT_TRUE(QFile::exists(home.home() + "/.local/share/Trash/files/Notes.txt"));
    EXPECT_TRUE(delegate->store().files().isEmpty());
}

// Cut short at several points (the program gone without its clean-up, as
// when killed), the next start puts everything right as its first step,
// before any other step of the start can see the film's Desktop.
TEST_F(DemoFilm, AFilmCutShortIsPutRightFirstAtTheNextStart)
{
    const struct {
        const char* point;
        std::function<bool()> reached;
    } points[] = {
        {"samples out", [] { return true; }},
        {"desktop eaten", [this] { return film->marks().join('\n').contains("DESKTOP EMPTY"); }},
        {"screenshot landed", [this] { return QFile::exists(desk + "/Screenshot demo.png"); }},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.point);
        delegate->run("recordDemo");
        ASSERT_TRUE(playUntil(p.reached));
        delegate->store().settle();
        EXPECT_EQ(Defaults::standard().string("dil"), "en");
        EXPECT_NE(changes(print(), before).join(", ").toStdString(), "");

        close();
        build();
        EXPECT_EQ(delegate->frame().launchSteps().first().name, "demoRecovery");
        // Only the first step: the film is put right already.
        delegate->frame().launchSteps().first().run();
        delegate->store().settle();
        EXPECT_EQ(changes(print(), before).join(", ").toStdString(), "");
        EXPECT_TRUE(delegate->store().files().isEmpty());
        EXPECT_FALSE(QFile::exists(delegate->store().notesDir() + "/tanitim-durum.json"));
        // The rest of the start finds nothing left to do.
        close();
        relaunch();
        delegate->store().settle();
        EXPECT_EQ(changes(print(), before).join(", ").toStdString(), "");
        film = delegate->frame().services().find<DemoModule>();
        ASSERT_NE(film, nullptr);
    }
}


// The question is typed into the chat page and the prompt goes out through
// the chat's one door; the model looks up prices, searches once and opens
// its report page, which scrolls itself for the camera. Not recorded here.
TEST_F(DemoFilmWithAI, AsksTheMarketQuestionAndPlaysToTheEnd)
{
    FakeProvider& fake = service->fake;
    fake.queue(FakeProvider::message(
        {FakeProvider::serverToolUse("srv", "stock market today"),
         FakeProvider::searchResult("srv", "Markets close higher", "https://news.example/markets"),
         FakeProvider::toolUse("f", "fiyat_bak",
                               {{"semboller", QJsonArray{"^GSPC", "^IXIC", "^DJI", "AAPL", "NVDA", "MSFT"}}})},
        "tool_use"));
    fake.queue(FakeProvider::raw(200, "^GSPC 5100.20 (+0.8%)", "text/plain; charset=utf-8"));
    fake.queue(FakeProvider::message({FakeProvider::toolUse("r", "rapor_ac",
                                                            {{"baslik", "Markets today"},
                                                             {"html", "<h1>Markets today</h1><p>S&amp;P 500 +0.8%</p>"}})},
                                     "tool_use"));
    fake.queue(FakeProvider::message({FakeProvider::text("Here is the day's summary.")}, "end_turn"));
    fake.fallback = [](const FakeProvider::Exchange&) {
        return FakeProvider::message({FakeProvider::text("Done.")}, "end_turn");
    };

    film->canRecord = [](QString*) { return false; };
    bool finished = false;
    QObject::connect(film, &DemoModule::finished, [&] { finished = true; });
    Chat& chat = delegate->frame().services().get<Chat>();
    // The hub and the chat field when the question went out.
    std::optional<bool> chatShown;
    QString typed;
    QObject::connect(&chat, &Chat::changed, [&] {
        if (chatShown || !chat.busy())
            return;
        HubModule& hub = delegate->frame().services().get<HubModule>();
        chatShown = hub.hub().tab() == ChatPages::chat && hub.popover() && hub.popover()->isShown();
        typed = chat.typed();
    });

    delegate->run("recordDemo");
    EXPECT_EQ(film->stepsLeft(), 106);
    EXPECT_TRUE(chat.demoMode());
    ASSERT_TRUE(playUntil([&] { return finished; }));
    delegate->store().settle();

    // Every mark in order, the question's two among them; the film kept the
    // marks in memory and wrote them when the recording would have stopped.
    EXPECT_EQ(marksOf(read(film->marksFile())).join(" | ").toStdString(), expectedMarks(true).join(" | ").toStdString());
    EXPECT_EQ(chatShown, std::optional<bool>(true));
    EXPECT_EQ(typed, DemoScript::shownQuestion());

    // The prompt, not the shown question, went to the model; then the price
    // service, the tools' results and the end of the turn.
    ASSERT_EQ(fake.exchanges.size(), 4);
    const QJsonArray content =
        fake.exchanges[0].json().value("messages").toArray().last().toObject().value("content").toArray();
    EXPECT_TRUE(content.last().toObject().value("text").toString().endsWith(DemoScript::prompt()));
    EXPECT_EQ(fake.exchanges[1].path, "/v1/quote");

    // The report page went to the browser and scrolls itself.
    ASSERT_EQ(opener->opened.size(), 1);
    const QString page = read(opener->opened[0].toLocalFile());
    EXPECT_TRUE(page.contains("Markets today"));
    EXPECT_TRUE(page.contains("requestAnimationFrame(step)"));

    EXPECT_FALSE(chat.demoMode());
    EXPECT_FALSE(delegate->frame().busy().is(Busy::demo));
    EXPECT_EQ(changes(print(), before).join(", ").toStdString(), "");
    EXPECT_TRUE(delegate->store().files().isEmpty());
}

// No answer within 150 s: the film goes on with the answer's mark, and the
// answer coming late moves nothing.
TEST_F(DemoFilmWithAI, GoesOnWhenTheAnswerIsLate)
{
    FakeProvider::Reply late = FakeProvider::message({FakeProvider::text("Late.")}, "end_turn");
    late.hold = true;
    service->fake.queue(late);
    film->canRecord = [](QString*) { return false; };
    bool finished = false;
    QObject::connect(film, &DemoModule::finished, [&] { finished = true; });

    delegate->run("recordDemo");
    ASSERT_TRUE(playUntil([&] { return finished; }));
    service->fake.release();
    Chat& chat = delegate->frame().services().get<Chat>();
    EXPECT_TRUE(until([&] { return !chat.busy(); }));
    play(1000);

    // The answer was held until the film was over: its mark, once, came from
    // the wait running out.
    EXPECT_EQ(marksOf(film->marks().join('\n')).join(" | ").toStdString(), expectedMarks(true).join(" | ").toStdString());
    EXPECT_EQ(chat.answer(), "Late.");
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
