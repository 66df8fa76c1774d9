// The offline web deck: its sections and their numbers, escaping, notes,
// charts and the layouts' limits, and the page printed by a real web engine
// (one page per slide, not one request leaving it).
#include "documents/WebDeck.h"

#include "documents/SampleDeck.h"

#include "EngineHelper.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/ConnectionCounter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Fields not named here keep their defaults, so tests that need a picture, a caption or a
// comparison set them on the returned slide.
Slides::Slide slide(const QString& title, const QStringList& bullets, const QString& layout = "maddeler",
                    const QString& notes = {})
{
    Slides::Slide s;
    s.title = title;
    s.bullets = bullets;
    s.layout = layout;
    s.notes = notes;
    return s;
}

// Title, empty subtitle and theme are fixed, so a test varies only slides and pictures. The
// picture source comes second here but last in Slides::html, so take care with the order when
// changing either call.
QString deck(const QList<Slides::Slide>& slides, const Slides::ImageData& data = {}, const QString& cover = {},
             const QString& credit = {})
{
    return Slides::html("Deste", "", slides, Slides::Theme::named("mor"), cover, credit, data);
}

} // namespace

class WebDeckTest : public HomeTest {
protected:
    // The page's lang attribute and its line of key hints follow the interface language, so it is
    // fixed before each test.
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr")); }
};

TEST_F(WebDeckTest, AnEmptyDeckIsTheCoverAlone)
{
    const QString page = deck({});
    EXPECT_TRUE(page.startsWith("<!doctype html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"));
    // The policy forbids every source except data: pictures and the inline style and script. The
    // page therefore has to carry all it needs; an external font or script added to it would not
    // load.
    EXPECT_TRUE(page.contains("content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'; "
                              "script-src 'unsafe-inline'\""));
    EXPECT_EQ(page.count("<section"), 1);
    // The subtitle is empty, and no empty paragraph may be left for it.
    EXPECT_TRUE(page.contains("<section class=\"cover\"><div class=\"bar\"></div><h1>Deste</h1></section>"));
    EXPECT_TRUE(page.contains("← → ilerle · F tam ekran · N notlar · P PDF"));
    EXPECT_FALSE(page.contains("://"));
}

TEST_F(WebDeckTest, EveryDeckTextIsEscapedAndNotesAppearOnlyWhenWritten)
{
    // The texts contain markup that would close or open elements if a layout wrote them raw. Each
    // layout places its texts itself, so each needs its own check here.
    Slides::Slide compare = slide("K <&>", {}, "karsilastirma", "not <b>");
    compare.leftTitle = "sol & </h3>";
    compare.left = {"<script>"};
    compare.rightTitle = "sağ";
    Slides::Slide quote = slide("Q", {"a < b", "\"kaynak\""}, "soz");
    Slides::Slide chart = slide("G", {"a<b | 10", "c | 20"}, "grafik");
    chart.caption = "</p><img src=x>";
    // Two of these four slides have notes, which is why exactly two aside elements are expected
    // further down; a slide without notes gets no empty one.
    const QString page = Slides::html("A <b>", "alt & baslik", {slide("X", {"y"}, "maddeler", "not"), compare, quote, chart},
                                      Slides::Theme::named("mor"), {}, {}, {});
    EXPECT_TRUE(page.contains("<title>A &lt;b&gt;</title>"));
    EXPECT_TRUE(page.contains("<h1>A &lt;b&gt;</h1><p class=\"sub\">alt &amp; baslik</p>"));
    EXPECT_TRUE(page.contains("<h3>sol &amp; &lt;/h3&gt;</h3><ul><li>&lt;script&gt;</li></ul>"));
    EXPECT_TRUE(page.contains("<blockquote>a &lt; b</blockquote><p class=\"by\">— &quot;kaynak&quot;</p>"));
    EXPECT_TRUE(page.contains("<p class=\"cap\">&lt;/p&gt;&lt;img src=x&gt;</p>"));
    EXPECT_TRUE(page.contains("<aside class=\"notes\">not &lt;b&gt;</aside>"));
    EXPECT_EQ(page.count("<aside"), 2);
    // The first slide is number 2; the script itself holds the only <script>.
    EXPECT_TRUE(page.contains("<div class=\"num\">2</div>"));
    EXPECT_EQ(page.count("<script>"), 1);
}

TEST_F(WebDeckTest, LayoutsKeepTheirLimitsAndCharts)
{
    // All layouts get the same eight items in "left | right" form, so differences in the counts
    // come from the layouts alone.
    const QStringList eight{"2019 | a", "2020 | b", "2021 | c", "2022 | d", "2023 | e", "2024 | f", "2025 | g", "2026 | h"};
    struct Case {
        const char* layout;
        const char* item;
        int count;
    };
    // Each count looks for the exact opening markup of one item, so a changed tag or class shows
    // up as zero. Counting "sub" paragraphs for the closing slide works only because deck() passes
    // no subtitle, which would add one on the cover. The last row gives the same eight plain list
    // items as the bullet layout.
    for (const Case& c : {Case{"zaman", "<li><b>", 6}, Case{"kartlar", "<div class=\"card\">", 4},
                          Case{"adimlar", "<li><i>", 5}, Case{"rakamlar", "<div class=\"tile\">", 4},
                          Case{"kapanis", "<p class=\"sub\">", 4}, Case{"maddeler", "<li>", 8},
                          Case{"tablo", "<li>", 8}})
        EXPECT_EQ(deck({slide("T", eight, c.layout)}).count(c.item), c.count) << c.layout;

    // Bar heights are shares of the largest value, 40: 10 gives 25% and 20 gives 50%. A negative
    // value cannot have a negative height, so -5 gets the floor of 1% and stays visible.
    const QString chart = deck({slide("G", {"a | 10", "b | 20", "c | 40", "d | 40", "e | -5"}, "grafik")});
    EXPECT_TRUE(chart.contains("<div class=\"col\"><b>10</b><i style=\"height:25%\"></i><span>a</span></div>"));
    EXPECT_TRUE(chart.contains("<i style=\"height:50%\">"));
    // Both points with the value 40 are marked, so a tie has no single winner.
    EXPECT_EQ(chart.count("<div class=\"col top\">"), 2);
    EXPECT_TRUE(chart.contains("<i style=\"height:1%\">"));
    // With every value at or below zero the largest is still the top, as on the PowerPoint side.
    const QString low = deck({slide("G", {"a | -5", "b | 0", "c | -1"}, "grafik")});
    // The largest value is 0, so a share of it cannot be worked out; the bar takes the 1% floor
    // and is still marked as the top.
    EXPECT_TRUE(low.contains("<div class=\"col top\"><b>0</b><i style=\"height:1%\"></i><span>b</span>"));
    EXPECT_EQ(low.count("<div class=\"col top\">"), 1);
    EXPECT_EQ(deck({slide("G", {"a | -5", "b | -2"}, "grafik")}).count("<div class=\"col top\"><b>-2</b>"), 1);
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QString("x%1 | %1").arg(i);
    // Each bar has one styled element, so this counts bars: ten points are cut to eight.
    EXPECT_EQ(deck({slide("G", ten, "grafik")}).count("<i style="), 8);
    // One chart point is no chart.
    EXPECT_FALSE(deck({slide("G", {"a | 10", "b"}, "grafik")}).contains("class=\"chart\""));

    // With a single bullet the slide's title signs the quote. If there is a second bullet, that
    // one is the source, as in the escaping test.
    const QString quote = deck({slide("Söz sahibi", {"Tek söz"}, "soz")});
    EXPECT_TRUE(quote.contains("<blockquote>Tek söz</blockquote><p class=\"by\">— Söz sahibi</p>"));
    // Section-title, closing and cover sections carry no number.
    EXPECT_FALSE(deck({slide("B", {}, "bolum"), slide("K", {}, "kapanis")}).contains("class=\"num\""));
    // The cover counts as page 1, so the fifth slide bears number 6.
    EXPECT_TRUE(deck({slide("1", {}), slide("2", {}), slide("3", {}), slide("4", {}), slide("5", {})})
                    .contains("<div class=\"num\">6</div>"));
}

TEST_F(WebDeckTest, PicturesComeOnlyAsPlainDataAddresses)
{
    // The good address contains "+", "/" and "=", all of which are valid in base64 and must get
    // through. The bad one also begins with "data:" but then closes the CSS url and opens another,
    // so looking at the prefix is not enough. Other names give no picture.
    const Slides::ImageData data = [](const QString& file) -> std::optional<QString> {
        if (file == "good.png")
            return QStringLiteral("data:image/jpeg;base64,QUJD+/=");
        if (file == "bad.png")
            return QStringLiteral("data:x');background:url('http://127.0.0.1/x");
        return std::nullopt;
    };
    Slides::Slide photo = slide("F", {"alt"}, "foto");
    photo.image = "good.png";
    photo.credit = "Foto: A & B";
    Slides::Slide badPhoto = slide("F2", {}, "foto");
    badPhoto.image = "bad.png";
    Slides::Slide bullets = slide("M", {"x"});
    bullets.image = "good.png";
    const QString page = deck({photo, badPhoto, bullets}, data, "missing.png", "Kapak kredisi");
    // The address stands in single quotes within CSS, itself inside a double-quoted attribute. A
    // quote in the address would end the url early, so an address with unexpected characters is
    // dropped whole.
    EXPECT_TRUE(page.contains("<section class=\"photo-slide\" style=\"background-image:linear-gradient("
                              "rgba(0,0,0,.05),rgba(0,0,0,.25) 55%,rgba(0,0,0,.8)),url('data:image/jpeg;base64,QUJD+/=')\">"));
    EXPECT_TRUE(page.contains("<p class=\"credit\">Foto: A &amp; B</p>"));
    // The hostile source is dropped: that photo slide becomes a section title.
    EXPECT_TRUE(page.contains("<h1 class=\"sec\">F2</h1>"));
    // Searching the whole page covers each place where an address could have been written.
    EXPECT_FALSE(page.contains("127.0.0.1"));
    EXPECT_TRUE(page.contains("<figure><img src=\"data:image/jpeg;base64,QUJD+/=\" alt=\"\"></figure>"));
    // A credit without a usable cover picture is not shown.
    EXPECT_FALSE(page.contains("Kapak kredisi"));
    // The same kind of credit does appear once the cover picture is usable, so the absence above
    // is due to the missing picture.
    EXPECT_TRUE(deck({}, data, "good.png", "Kapak").contains("<p class=\"credit\">Kapak</p>"));
}

// The sample deck in a real web engine, printed as a browser would: one page
// per section, and nothing requested beyond the file itself.
TEST_F(WebDeckTest, PrintedOffScreenOnePagePerSlideAndNoRequest)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    // The page count is read by this external tool, so a machine without it fails the test here
    // instead of passing it unchecked.
    ASSERT_FALSE(pdfinfo.isEmpty());
    // A local server stands in for the outside world. Its address is planted in a title, in the
    // notes and as the source of every picture, so a request from any of these places would reach
    // it and be counted.
    ConnectionCounter server;
    ASSERT_TRUE(server.listening());
    const QString host = server.address();
    Slides::SampleDeck sample = Slides::sample();
    sample.slides.first().title += "<img src=\"" + host + "/baslik.png\">";
    sample.slides.first().notes = "<script>fetch('" + host + "/not')</script>";
    const QString page = Slides::html(sample.title, sample.subtitle, sample.slides, Slides::Theme::named("okyanus"),
                                      {}, {}, [&](const QString&) { return std::optional<QString>(host + "/foto.png"); });
    const QString path = home.home() + "/deste.html";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page.toUtf8());
    // Closing writes out buffered bytes, so the engine finds the whole page when it loads the
    // file.
    file.close();
    const QString pdf = home.home() + "/deste.pdf";

    const QString output = runEngineHelper({path, pdf}, home.home());
    ASSERT_TRUE(output.contains("PRINTED ok")) << output.toStdString();
    // The engine's own list of requests may hold only the page itself. The connection count below
    // checks the same from the receiving side, without relying on that list.
    EXPECT_EQ(engineRequests(output), QStringList{QUrl::fromLocalFile(path).toString()});
    EXPECT_EQ(server.connections(), 0);

    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(text);
    ASSERT_TRUE(pages.hasMatch()) << text.toStdString();
    // The extra page is the cover, which is not among the slides.
    EXPECT_EQ(pages.captured(1).toInt(), sample.slides.size() + 1) << text.toStdString();
    // At 72 points to the inch this is 13.33 × 7.5 inches, a 16:9 page without paper margins.
    EXPECT_TRUE(text.contains("960 x 540 pts")) << text.toStdString();
}
