// The slide fit check: the margins of what counts as cut, the problems per
// section in their order, real decks laid out by the web engine (as root too:
// the suite runs so, with nothing set for the engine here), a result delivered
// once and only once, whatever finishes first, and a check that did not run
// never read as a deck that fits.
#include "documents/SlideCheck.h"
#include "documents/WebDeck.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/ConnectionCounter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("başlık çok uzun");
const QString kItems = QStringLiteral("maddeler ya da yazı slayta sığmıyor");

struct Outcome {
    int calls = 0;
    std::optional<SlideCheck::Findings> findings;
};

SlideCheck::Options measuring()
{
    return {.program = QStringLiteral(NOMLET_BINARY_DIR "/nomlet-page-measure"), .arguments = {}, .timeoutMs = 60000};
}

void waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

Outcome check(const QString& html, const SlideCheck::Options& options = measuring())
{
    Outcome outcome;
    SlideCheck::run(
        html,
        [&](const std::optional<SlideCheck::Findings>& findings) {
            ++outcome.calls;
            outcome.findings = findings;
        },
        options);
    waitFor([&] { return outcome.calls > 0; }, 90000);
    return outcome;
}

// Sections of exactly one slide's size at the page's corner, each holding
// the given markup.
QString page(const QStringList& sections)
{
    QString html = "<!doctype html><html><head><style>body{margin:0}"
                   "section{position:absolute;left:0;top:0;width:1280px;height:720px;display:none;overflow:hidden}"
                   "section.on{display:block}h2,li,blockquote,ul{margin:0;padding:0;list-style:none}"
                   "</style></head><body>";
    for (const QString& section : sections)
        html += "<section>" + section + "</section>";
    return html + "</body></html>";
}

Slides::Slide slide(const QString& title, const QStringList& bullets, const QString& layout = "maddeler")
{
    Slides::Slide s;
    s.title = title;
    s.bullets = bullets;
    s.layout = layout;
    return s;
}

} // namespace

class SlideCheckTest : public HomeTest {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    }
};

TEST_F(SlideCheckTest, SixPixelsFromTheEdgeFitFiveDoNot)
{
    const QString abs = "position:absolute;left:0;top:0;";
    const Outcome outcome = check(page({
        // 1: bottom 714, exactly 6 px above the edge; 2: 715.
        "<h2 style=\"" + abs + "height:714px\">a</h2>",
        "<h2 style=\"" + abs + "height:715px\">a</h2>",
        // 3 and 4: the same at the right edge.
        "<ul><li style=\"" + abs + "width:1274px\">a</li></ul>",
        "<ul><li style=\"" + abs + "width:1275px\">a</li></ul>",
        // 5 and 6: content 3 and 4 px wider than its box.
        "<blockquote style=\"width:100px;overflow:hidden;white-space:nowrap\"><span "
        "style=\"display:inline-block;width:103px\">a</span></blockquote>",
        "<blockquote style=\"width:100px;overflow:hidden;white-space:nowrap\"><span "
        "style=\"display:inline-block;width:104px\">a</span></blockquote>",
        // 7: items first in the page, then headings, many of each: each text once, tests in order.
        "<ul><li style=\"" + abs + "top:700px\">a</li><li style=\"" + abs + "top:710px\">b</li></ul><h2 style=\"" + abs
            + "top:705px\">x</h2><h2 style=\"" + abs + "top:706px\">y</h2>",
        // 8: what is not shown has no size.
        "<h2 style=\"display:none;height:5000px\">a</h2><h2 style=\"" + abs + "top:900px;width:0\"></h2>",
    }));
    EXPECT_EQ(outcome.calls, 1);
    const SlideCheck::Findings expected{{2, kTitle}, {4, kItems}, {6, kItems}, {7, kTitle + ", " + kItems}};
    EXPECT_EQ(outcome.findings, std::optional(expected));
}

TEST_F(SlideCheckTest, ARealDeckReportsTheSlidesThatOverflowByTheirPrintedNumbers)
{
    QStringList many;
    for (int i = 0; i < 14; ++i)
        many << QString("Uzun bir madde %1 ki satırı doldurur ve slaytın altına kadar iner").arg(i);
    const QString longTitle = QString("Çok uzun bir başlık ").repeated(40);
    const QList<Slides::Slide> slides{
        slide("Kısa ve net", {"bir", "iki"}),
        slide(longTitle, {"bir"}),
        slide("Kısa", many),
        slide("Rakamlar", {"%87 | çok", "1.234.567.890.123 | sığmaz"}, "rakamlar"),
        slide("Bölüm", {}, "bolum"),
    };
    const QString html = Slides::html("Deste", "alt", slides, Slides::Theme::named("mor"), {}, {}, {});
    const Outcome outcome = check(html);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.findings) << "the check did not run";
    EXPECT_EQ(outcome.findings->keys(), (QList<int>{3, 4, 5}));
    EXPECT_TRUE(outcome.findings->value(3).startsWith(kTitle));
    EXPECT_EQ(outcome.findings->value(4), kItems);
    EXPECT_TRUE(outcome.findings->value(5).contains("rakam kutusuna sığmıyor"));
    // A deck that fits is an empty map, not a check that gave up.
    const Outcome fits = check(Slides::html("Deste", "alt", {slides.first()}, Slides::Theme::named("mor"), {}, {}, {}));
    EXPECT_EQ(fits.findings, std::optional(SlideCheck::Findings{}));
}

TEST_F(SlideCheckTest, ThePageReachesNothingOutside)
{
    ConnectionCounter server;
    ASSERT_TRUE(server.listening());
    const QString host = server.address();
    const Outcome outcome = check(page({"<h2 style=\"position:absolute;top:715px\">a</h2><img src=\"" + host
                                        + "/a.png\"><link rel=\"stylesheet\" href=\"" + host + "/b.css\"><script>fetch('"
                                        + host + "/c').catch(function(){})</script>"}));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.findings, std::optional(SlideCheck::Findings{{1, kTitle}}));
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(SlideCheckTest, TheTimeOutDeliversOnceAndALateAnswerIsDropped)
{
    // A page whose load never ends.
    Outcome stuck = check(page({"<h2>a</h2>"}) + "<script>for(;;){}</script>",
                          {.program = QStringLiteral(NOMLET_BINARY_DIR "/nomlet-page-measure"), .arguments = {},
                           .timeoutMs = 1500});
    EXPECT_EQ(stuck.calls, 1);
    EXPECT_FALSE(stuck.findings);
    EXPECT_EQ(SlideCheck::runningCount(), 0);

    // An answer that comes after the time-out calls nothing a second time.
    Outcome late = check("", {.program = "/bin/sh",
                              .arguments = {"-c", "sleep 0.6; printf '{\"2\":\"geç\"}'"},
                              .timeoutMs = 150});
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(late.calls, 1);
    EXPECT_FALSE(late.findings);
}

TEST_F(SlideCheckTest, TwoChecksRunSideBySideAndEachGetsItsOwnResult)
{
    // The first answers only once the test lets it, after the second has.
    const QString go = home.home() + "/go";
    Outcome first, second;
    const auto start = [](Outcome& outcome, const QString& answer, const QString& before) {
        SlideCheck::run(
            "",
            [&outcome](const std::optional<SlideCheck::Findings>& findings) {
                ++outcome.calls;
                outcome.findings = findings;
            },
            {.program = "/bin/sh", .arguments = {"-c", before + "printf '" + answer + "'"}, .timeoutMs = 120000});
    };
    start(first, "{\"3\":\"bir\"}", "while [ ! -e '" + go + "' ]; do sleep 0.05; done; ");
    start(second, "{\"2\":\"iki\",\"x\":\"y\"}", "");
    EXPECT_EQ(SlideCheck::runningCount(), 2);
    waitFor([&] { return second.calls > 0; }, 120000);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(SlideCheck::runningCount(), 1);
    home.write("go", "");
    waitFor([&] { return first.calls > 0; }, 120000);
    EXPECT_EQ(SlideCheck::runningCount(), 0);
    EXPECT_EQ(first.findings, std::optional(SlideCheck::Findings{{3, "bir"}}));
    EXPECT_EQ(second.findings, std::optional(SlideCheck::Findings{{2, "iki"}}));
    // A program that cannot start, or fails as the engine does when it refuses to run, is a check not run.
    EXPECT_FALSE(check("", {.program = "/nonexistent/olcer", .arguments = {}, .timeoutMs = 120000}).findings);
    EXPECT_FALSE(check("", {.program = "/bin/sh", .arguments = {"-c", "printf '{}'; exit 1"}, .timeoutMs = 120000}).findings);
}

TEST_F(SlideCheckTest, AnswersThatAreNotAnObjectOfTextsAreNoCheck)
{
    const QList<std::pair<QByteArray, std::optional<SlideCheck::Findings>>> cases{
        {"{\"2\":\"a\",\"10\":\"b\",\"iki\":\"c\",\"1.5\":\"d\"}", SlideCheck::Findings{{2, "a"}, {10, "b"}}},
        {"{\"2\":\"a\",\"3\":4}", std::nullopt},
        {"[\"a\"]", std::nullopt},
        {"\"metin\"", std::nullopt},
        {"{bozuk", std::nullopt},
        {"", std::nullopt},
        {"{}", SlideCheck::Findings{}},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(SlideCheck::parse(answer), expected) << answer.constData();
}
