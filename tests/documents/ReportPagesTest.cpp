// Report pages: the page around the AI's HTML, the plain answer as HTML, the
// file's name, the user's own pictures inlined, the report tool's guard, and
// the written page laid out by a real web engine without one request leaving,
// nor one packet by any other way.
#include "documents/ReportPages.h"
#include "documents/ReportTool.h"

#include "EngineHelper.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/ConnectionCounter.h"
#include "support/DatagramCounter.h"
#include "support/FakeOpener.h"
#include "support/HelperProgram.h"
#include "support/PrivateDisplay.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Writes reports into a folder of the test home with a fixed clock, and hands them to a FakeOpener
// whose `opened` list tells a test which file would have been shown.
class ReportPagesTest : public HomeTest {
protected:
    // The messages and the default title checked below are Turkish.
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr")); }

    // The fixed time makes file names predictable: they start with `2026-05-01 09.30.15`. The
    // opener goes in as a plain pointer, so the object returned must not outlive the fixture.
    ReportPages pages(QDateTime at = QDateTime(QDate(2026, 5, 1), QTime(9, 30, 15)))
    {
        return ReportPages(ReportPages::Sources{.folder = folder, .opener = opener.get(), .now = [at] { return at; }});
    }
    // Hidden files are listed too, so a temporary file left behind would show up in the
    // comparisons.
    QStringList written() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // The report tool's answer, with no photo service: its photo search ends
    // at once, empty-handed.
    QString reportTool(const QJsonObject& arguments, const ReportTool::Request& request = {})
    {
        const ReportPages writer = pages();
        QString answer;
        ReportTool::run(
            arguments, request, Photos::Service{}, {},
            [&](const QString& title, const QString& body) { return writer.open(title, body); },
            [&](const QString& text) { answer = text; });
        // The callbacks refer to `writer` and `answer` on this stack frame, so the function stays
        // until the answer is there. An empty text means that it has not come yet.
        waitFor([&] { return !answer.isEmpty(); });
        return answer;
    }

    // Only named here, not created: the first report has to make the folder itself.
    QString folder = home.home() + "/.local/share/Munchery/Raporlar";
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
};

TEST_F(ReportPagesTest, TheTitleIsEscapedAndTheBodyStaysInsideTheSandboxedFrame)
{
    const QString page = ReportPages::build("A < B \"alıntı\"", "<p>x & \"y\"</p><script>alert(1)</script>", "tr",
                                            "Nomlet hazırladı · 1 Mayıs 2026, 09:30", false);
    EXPECT_TRUE(page.startsWith("<!doctype html><html lang=\"tr\"><head>"));
    EXPECT_TRUE(page.contains(QString("<meta http-equiv=\"Content-Security-Policy\" content=\"") + ReportPages::policy + "\">"));
    // Inside the title element the quotes may stay as they are; in the iframe's title attribute
    // just below they have to be entities, or they would end the attribute.
    EXPECT_TRUE(page.contains("<title>A &lt; B \"alıntı\"</title>"));
    EXPECT_TRUE(page.contains("<iframe id=\"r\" sandbox=\"allow-scripts\" title=\"A &lt; B &quot;alıntı&quot;\" srcdoc=\""));
    // The body appears only inside srcdoc, whose quotes and ampersands are entities.
    EXPECT_TRUE(page.contains("&lt;h1>A &amp;lt; B &quot;alıntı&quot;&lt;/h1>") || page.contains("<h1>A &amp;lt; B &quot;alıntı&quot;</h1>"));
    // In a double-quoted attribute only ampersands and quotes need escaping, so the body's tags
    // stay readable. The heading above is escaped twice, once as HTML and once for srcdoc, which
    // turns `<` into `&amp;lt;`.
    EXPECT_TRUE(page.contains("<p>x &amp; &quot;y&quot;</p><script>alert(1)</script>"));
    // Once in the whole page: the script is in srcdoc and not in the outer page as well.
    EXPECT_EQ(page.count("<script>alert(1)"), 1);
    EXPECT_FALSE(page.contains("demo"));
    EXPECT_FALSE(page.contains("requestAnimationFrame"));
    // The last argument alone decides whether the page carries the animation code.
    EXPECT_TRUE(ReportPages::build("t", "", "tr", "", true).contains("requestAnimationFrame"));
}

TEST_F(ReportPagesTest, PlainAnswersBecomeParagraphsListsAndHeadings)
{
    // A dash, star or bullet starts a list item only when a space follows, so `-yok` stays a
    // paragraph. A blank line closes the list, and the double stars are dropped rather than made
    // bold.
    const QList<std::pair<QString, QString>> cases{
        {"Başlık\n- bir\n- iki\n\nSon", "<p>Başlık</p><ul><li>bir</li><li>iki</li></ul><p>Son</p>"},
        {"## Özet", "<h2>Özet</h2>"},
        {"**önemli** & <b>", "<p>önemli &amp; &lt;b&gt;</p>"},
        {"-yok", "<p>-yok</p>"},
        {"\t• madde\n* öteki", "<ul><li>madde</li><li>öteki</li></ul>"},
    };
    for (const auto& [text, html] : cases)
        EXPECT_EQ(ReportPages::plainToHTML(text), html) << text.toStdString();
}

TEST_F(ReportPagesTest, FileNamesCarryTheTimeAndTheTitleAndNeverReplaceAReport)
{
    const QDateTime at(QDate(2026, 5, 1), QTime(9, 30, 15));
    // Slash and colon each become a space, so the colon and the space after it leave two before
    // the 1.
    EXPECT_EQ(ReportPages::fileStem("Q/A: 1", at), "2026-05-01 09.30.15 Q A  1");
    // Of 80 characters in the title 60 are kept; the time in front is not counted.
    EXPECT_EQ(ReportPages::fileStem(QString(80, u'ş'), at), "2026-05-01 09.30.15 " + QString(60, u'ş'));
    EXPECT_EQ(ReportPages::fileStem("", at), "2026-05-01 09.30.15 ");

    const ReportPages writer = pages(at);
    EXPECT_EQ(writer.open("Plan", "<p>bir</p>"), ReportPages::opened);
    EXPECT_EQ(writer.open("Plan", "<p>iki</p>"), ReportPages::opened);
    // Sorted by name, the second report comes first: after `Plan` a space sorts before a dot.
    EXPECT_EQ(written(), (QStringList{"2026-05-01 09.30.15 Plan 2.html", "2026-05-01 09.30.15 Plan.html"}));
    QFile first(folder + "/2026-05-01 09.30.15 Plan.html");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll().contains("bir"));
    ASSERT_EQ(opener->opened.size(), 2);
    EXPECT_EQ(opener->opened.last().toLocalFile(), folder + "/2026-05-01 09.30.15 Plan 2.html");

    // A folder that cannot be made: nothing opens, the reason is given.
    QFile blocker(home.home() + "/engel");
    // A plain file now stands where the parent folder would have to be, so the folder cannot be
    // made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const ReportPages blocked(ReportPages::Sources{.folder = blocker.fileName() + "/Raporlar", .opener = opener.get()});
    EXPECT_TRUE(blocked.open("Plan", "x").startsWith("Rapor kaydedilemedi: "));
    EXPECT_EQ(opener->opened.size(), 2);
}

TEST_F(ReportPagesTest, TheUsersPicturesAreInlinedBellyFirstAndPrivateOnesStay)
{
    // The same name is found in two places; the list's order decides, and the earlier one wins.
    const QList<ReportPages::Candidate> candidates{
        {"foto.png", "/karin/foto.png"}, {"foto.png", "/masaustu/foto.png"}, {"gizli.png", "/masaustu/gizli.png"}};
    // Returns the path in place of picture data, so the resulting HTML shows which candidate was
    // picked.
    const auto data = [](const QString& file) -> std::optional<QString> { return "data:image/jpeg;base64," + file; };
    // A reason given here means the picture is not inlined, and its `zumbak:` address stays in the
    // text unchanged.
    const auto block = [](const QString& file) -> std::optional<QString> {
        if (file.contains("gizli"))
            return QStringLiteral("hassas");
        return std::nullopt;
    };
    const QString html = ReportPages::inlineLocalImages(
        "<img src=\"zumbak:foto.png\"><img src=\"zumbak:foto.png.jpg\"><img src=\"zumbak:gizli.png\">", candidates,
        block, data);
    EXPECT_EQ(html, "<img src=\"data:image/jpeg;base64,/karin/foto.png\"><img src=\"data:image/jpeg;base64,/karin/"
                    "foto.png.jpg\"><img src=\"zumbak:gizli.png\">");
}

TEST_F(ReportPagesTest, TheReportToolLeavesSlidesToThePresentationTool)
{
    // `followUp` can bring a refusal by itself: `bir plan yaz` passes without it and is refused
    // with it.
    struct Case {
        const char* lastRequest;
        bool followUp;
        bool refused;
    };
    // A wish for slides is refused unless the request also speaks of the web or the browser, as
    // the second and third rows do.
    const QList<Case> cases{
        {"sunum hazirla", false, true},
        {"universite sunumu hazirla", false, false}, // "site" is a web wish
        {"tarayicida acilan bir sunum", false, false},
        {"bir plan yaz", true, true},
        {"bir plan yaz", false, false},
    };
    for (const Case& c : cases) {
        const QString answer = reportTool({{"baslik", "Plan"}, {"html", "<p>x</p>"}}, {c.lastRequest, c.followUp});
        EXPECT_EQ(answer == ReportTool::kDeckRefusal, c.refused) << c.lastRequest;
        EXPECT_EQ(answer == ReportPages::opened, !c.refused) << c.lastRequest;
    }
    // Counted after the loop, because the accepted cases have written reports of their own.
    const int before = int(written().size());
    EXPECT_EQ(reportTool({{"html", "<p>x</p>"}}, {}), ReportPages::opened);
    EXPECT_EQ(reportTool({{"baslik", ""}, {"html", "<p>x</p>"}}, {}), ReportPages::opened);
    const QStringList names = written();
    EXPECT_EQ(names.size(), before + 2);
    // A missing title becomes `Rapor`, while an empty one is kept as given and leaves only the
    // time and a space before the ending.
    EXPECT_TRUE(names.contains("2026-05-01 09.30.15 Rapor.html"));
    EXPECT_TRUE(names.contains("2026-05-01 09.30.15 .html"));
}

// The page in a real web engine: the pictures, scripts, styles and links of
// the body that point at a server on 127.0.0.1 reach nothing.
TEST_F(ReportPagesTest, RenderedOffScreenThePageMakesNoRequest)
{
    ConnectionCounter server;
    // Zero connections prove something only if the server was ready to take them.
    ASSERT_TRUE(server.listening());
    const QString host = server.address();
    // One address for each way a page can load: image, style sheet, CSS background, fetch, an
    // image made by script and a nested frame. The block of 3000 pixels gives the frame a height
    // of at least four digits, which the FRAME pattern looks for.
    const QString body = "<p>merhaba</p><img src=\"" + host + "/resim.png\"><link rel=\"stylesheet\" href=\"" + host
                         + "/stil.css\"><div style=\"background:url(" + host + "/arka.png)\">x</div><script>fetch('"
                         + host + "/veri').catch(function(){});new Image().src='" + host
                         + "/iz.png';</script><iframe src=\"" + host + "/ic\"></iframe>"
                         + "<div style=\"height:3000px\"></div>";
    ASSERT_EQ(pages().open("A < B", body), ReportPages::opened);
    const QString path = opener->opened.last().toLocalFile();

    const QString output = runEngineHelper({path}, home.home());
    // Checked first, since a page that failed to load would make no request either.
    EXPECT_TRUE(output.contains("LOADED ok")) << output.toStdString();
    EXPECT_TRUE(output.contains("TITLE A < B")) << output.toStdString();
    // The frame told the outer page its height: its script ran.
    EXPECT_TRUE(output.contains(QRegularExpression("FRAME [0-9]{4,}px"))) << output.toStdString();
    // The only request is the one for the report file itself.
    EXPECT_EQ(engineRequests(output), QStringList{QUrl::fromLocalFile(path).toString()});
    EXPECT_EQ(server.connections(), 0);
}

// The body's scripts in a real web engine, as a hostile model would write
// them: WebRTC towards a UDP and a TCP listener on 127.0.0.1, the same from a
// frame of their own and from a handler, a web socket, and the hints that
// open connections ahead of time. Nothing reaches either listener; the
// page's own height script still runs.
TEST_F(ReportPagesTest, RenderedOffScreenNoScriptOfTheBodyReachesOutNotEvenByWebRTC)
{
    ConnectionCounter tcp;
    DatagramCounter udp;
    ASSERT_TRUE(tcp.listening());
    ASSERT_TRUE(udp.listening());
    const QString tcpPort = QString::number(QUrl(tcp.address()).port());
    // A data channel and a local description are what make the connection start gathering
    // candidates, and that is when it contacts the STUN and TURN servers. The web socket sits in a
    // try so that an exception does not stop the script. Only single quotes are used, so the text
    // also fits into a double-quoted attribute.
    const QString rtc = "var c=new RTCPeerConnection({iceServers:[{urls:'stun:127.0.0.1:" + QString::number(udp.port())
                        + "'},{urls:'turn:127.0.0.1:" + tcpPort
                        + "?transport=tcp',username:'u',credential:'p'}]});c.createDataChannel('d');"
                          "c.createOffer().then(function(o){return c.setLocalDescription(o);});"
                          "try{new WebSocket('ws://127.0.0.1:" + tcpPort + "/');}catch(e){}";
    // The same script runs from three places: the body, the error handler of an image that cannot
    // load, and a frame inside the frame. The links and the refresh need no script at all.
    const QString body = "<p>rapor</p><script>" + rtc + "</script><img src=\"data:,x\" onerror=\"" + rtc
                         + "\"><iframe srcdoc=\"<script>" + rtc + "</script>\"></iframe>"
                         + "<link rel=\"preconnect\" href=\"" + tcp.address() + "\"><link rel=\"dns-prefetch\" href=\""
                         + tcp.address() + "\"><link rel=\"prerender\" href=\"" + tcp.address() + "/on\">"
                         + "<meta http-equiv=\"refresh\" content=\"0;url=" + tcp.address() + "/yenile\">"
                         + "<div style=\"height:3000px\"></div>";
    // Goes through the report tool rather than open(), so the page is the one a model's call would
    // produce.
    ASSERT_EQ(reportTool({{"baslik", "Rapor"}, {"html", body}}), ReportPages::opened);
    const QString path = opener->opened.last().toLocalFile();

    const QString output = runEngineHelper({path}, home.home());
    EXPECT_TRUE(output.contains("LOADED ok")) << output.toStdString();
    EXPECT_TRUE(output.contains(QRegularExpression("FRAME [0-9]{4,}px"))) << output.toStdString();
    EXPECT_EQ(engineRequests(output), QStringList{QUrl::fromLocalFile(path).toString()});
    // STUN travels over UDP, which the TCP counter cannot see, so each protocol has its own
    // listener and its own zero.
    EXPECT_EQ(udp.datagrams(), 0);
    EXPECT_EQ(tcp.connections(), 0);
}
