// The presentation tool: the slides built from the model's descriptions, the
// web deck only on the user's words, the PowerPoint deck checked once before
// it is written, and the whole round through a fake provider: an overflowing
// first deck comes back as one correction request, the second call writes.
#include "../ai/EngineFixture.h"

#include "documents/WebDeck.h"
#include "privacy/Privacy.h"
#include "tools/DeskTools.h"
#include "tools/PresentationTool.h"
#include "tools/ToolCatalogue.h"

#include "documents/DocumentFixtures.h"

#include "support/FakeOpener.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Builds one entry of the "slaytlar" array. The "duzen" key is written only when a layout was
// passed: a null QString leaves it out, while an empty but non-null one would still be inserted.
QJsonObject slideObject(const QString& title, const QStringList& bullets = {"bir", "iki"},
                        const QString& layout = QString())
{
    QJsonObject object{{"baslik", title}, {"maddeler", QJsonArray::fromStringList(bullets)}};
    if (!layout.isNull())
        object.insert("duzen", layout);
    return object;
}

// Ten bullets that together are too tall for one slide. The number is filled in before the text is
// doubled, so bullet 3 carries "madde 3" twice.
QStringList longBullets()
{
    QStringList bullets;
    for (int i = 0; i < 10; ++i)
        bullets << QString("Uzun bir madde %1 ki satırı doldurur ve slaytın altına kadar iner durmadan, ").arg(i).repeated(2);
    return bullets;
}

} // namespace

class PresentationToolTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The expected answers are compared as Turkish sentences, so the language is fixed before
        // the tool is called.
        raw(settings()).set(Lang::key, QStringLiteral("tr"));
        desktop = home.desktop();
        QDir().mkpath(desktop);
        // The file lookup sees the test desktop and an empty belly, so a picture name can only
        // match what a test puts there itself.
        files = std::make_unique<ToolFiles>(ToolFiles::Sources{
            .desktop = desktop, .belly = [] { return QList<EatenFile>{}; }, .privacy = &privacy});
        context.files = files.get();
        context.opener = &opener;
        context.reportsFolder = home.home() + "/.local/share/Munchery/Raporlar";
        context.home = home.home();
        // Records the path even when it reports failure. The flag is read through this at call
        // time, so a test can flip impressInstalled between two calls without rebuilding the
        // context.
        context.openInImpress = [this](const QString& path) {
            impress << path;
            return impressInstalled;
        };
        context.count = [this](const QString& event) { events << event; };
        // The page check is the real helper from the build directory, not a fake, so the overflow
        // verdicts below come from actual measuring.
        context.check.program = QStringLiteral(NOMLET_BINARY_DIR "/nomlet-page-measure");
        context.check.timeoutMs = 60000;
    }

    // One call straight to the tool; its answer.
    QString call(const QJsonObject& arguments, const Photos::Found& photos = {})
    {
        // The callback writes to these locals by reference, so this function must not return while
        // an answer is still due. The 90 second wait is longer than the check's own 60 second
        // limit, which leaves room for a check that times out to be answered.
        int calls = 0;
        QString answer;
        PresentationTool::build(arguments, photos, context, [&](const QString& text) {
            ++calls;
            answer = text;
        });
        waitFor([&] { return calls > 0; }, 90000);
        // The extra turn of the event loop gives a second callback time to arrive. The count then
        // fails both for no answer and for a doubled one.
        spin(50);
        EXPECT_EQ(calls, 1);
        return answer;
    }

    QStringList onDesktop() const { return QDir(desktop).entryList(QDir::Files, QDir::Name); }

    // The slide texts of a written deck, through the package's own XML.
    QString pptxText(const QString& path) const
    {
        // No shell is involved, so the wildcard reaches unzip as it stands and unzip matches it
        // inside the package. If unzip cannot run, the text is empty, so an absence check on it
        // needs a presence check beside it.
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "ppt/slides/*.xml"});
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }

    QString desktop;
    // Declared before files and context, which keep pointers to it and to each other. Members are
    // destroyed in reverse order, so the context goes first and the privacy object last.
    Privacy privacy{&Defaults::standard()};
    std::unique_ptr<ToolFiles> files;
    FakeOpener opener;
    PresentationTool::Context context;
    QStringList impress;
    bool impressInstalled = true;
    QStringList events;
};

TEST_F(PresentationToolTest, ArgumentsAreReadAsTheModelMeantThem)
{
    // A title of blanks counts as no title. Below, one entry that is not an object refuses the
    // whole call rather than being skipped, and a string in place of the array gets the same
    // sentence.
    EXPECT_EQ(call({{"baslik", "  "}, {"slaytlar", QJsonArray{slideObject("A")}}}), "Başlık ve en az bir slayt gerekli.");
    EXPECT_EQ(call({{"baslik", "Deste"}, {"slaytlar", QJsonArray{slideObject("A"), 3}}}),
              "Başlık ve en az bir slayt gerekli.");
    EXPECT_EQ(call({{"baslik", "Deste"}, {"slaytlar", "yok"}}), "Başlık ve en az bir slayt gerekli.");
    EXPECT_TRUE(onDesktop().isEmpty());

    // 45 slides: 40 are used, the phrases past them still count as asked for.
    QJsonArray many;
    // Photo phrases are put only on slides 41 to 45, which are past the limit. The deck therefore
    // asks for five photos and uses none, which is the 5 in the closing note of the answer.
    for (int i = 1; i <= 45; ++i) {
        QJsonObject object = slideObject(QString("Slayt %1").arg(i), {"x"});
        if (i > 40)
            object.insert("foto", "ocean waves");
        // One speaker note is enough for the answer to go on to the sentence about the notes.
        if (i == 1)
            object.insert("not", "Söylenecekler.");
        many.append(object);
    }
    const QJsonObject deck{{"baslik", "Okyanus"}, {"slaytlar", many}, {"uygulama", "keynote"}};
    const QStringList phrases = PresentationTool::photoPhrases(deck);
    // Forty used slides and the cover make 41, the same number the answer reports. The entries are
    // all empty because the phrases sit on the slides that were cut.
    EXPECT_EQ(phrases.size(), 41);
    EXPECT_TRUE(std::all_of(phrases.begin(), phrases.end(), [](const QString& p) { return p.isEmpty(); }));
    const QString answer = call(deck);
    EXPECT_TRUE(answer.startsWith("Sunum hazır: masaüstünde Okyanus.pptx (41 slayt), LibreOffice Impress'te açıldı. "
                                  "Konuşmacı notları"))
        << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(" 5 stok fotoğraf bulunamadı ya da o slaytın düzeni fotoğraf almıyor; o yerler "
                                "fotoğrafsız."))
        << answer.toStdString();
    EXPECT_EQ(impress, QStringList{desktop + "/Okyanus.pptx"});
    const QString xml = pptxText(desktop + "/Okyanus.pptx");
    // Slide 40 is the last one kept. Finding it also proves that the package was read, which gives
    // the next line its meaning.
    EXPECT_TRUE(xml.contains("Slayt 40"));
    EXPECT_FALSE(xml.contains("Slayt 41"));

    // Without Impress: the default application, and a word on the one asked for.
    impressInstalled = false;
    // The title is the same as before and its file is still on the desktop, so the new deck
    // becomes "Okyanus 2.pptx" instead of overwriting it. One slide and the cover give the count
    // of 2.
    const QString again = call({{"baslik", "Okyanus"}, {"slaytlar", QJsonArray{slideObject("A")}}, {"uygulama", "keynote"}});
    EXPECT_EQ(again, "Sunum hazır: masaüstünde Okyanus 2.pptx (2 slayt), varsayılan sunum uygulamasında açıldı. "
                     "Keynote bu bilgisayarda yok; .pptx dosyalarını LibreOffice Impress açar, dağıtımın paket "
                     "yöneticisinden ücretsiz kurulabilir.");
    EXPECT_EQ(opener.opened.last(), QUrl::fromLocalFile(desktop + "/Okyanus 2.pptx"));
}

TEST_F(PresentationToolTest, SlidesFollowTheirLayoutsAndFallBack)
{
    QStringList notes;
    // Makes a one-slide web deck and returns the tool's answer with the page's HTML. If no page
    // was written, the HTML comes back empty.
    const auto built = [&](const QJsonObject& object) {
        // A web deck shows what the builder made.
        context.lastRequest = "tarayicida acilacak bir sunum";
        const QString answer = call({{"baslik", "T"}, {"tur", "web"}, {"slaytlar", QJsonArray{object}}});
        const QString folder = context.reportsFolder;
        // Sorted newest first, so the first entry is the page just written.
        const QStringList pages = QDir(folder).entryList({"*.html"}, QDir::Files, QDir::Time);
        QFile page(folder + "/" + pages.value(0));
        page.open(QIODevice::ReadOnly);
        const QString html = QString::fromUtf8(page.readAll());
        page.close();
        // Removed after reading, so that the next call cannot pick up this page by mistake.
        QFile::remove(page.fileName());
        return std::make_pair(answer, html);
    };
    // The layout name is matched whatever its case: "Grafik" works here and "grafik" is used
    // below. Each bullet is a label and a number with a bar between them.
    EXPECT_TRUE(built(slideObject("G", {"2020 | 40", "2021 | 50"}, "Grafik")).second.contains("class=\"chart\""));
    // One bullet without a number is enough to drop the chart for the whole slide, even though the
    // other one is valid.
    EXPECT_FALSE(built(slideObject("G", {"2020 | 40", "yok"}, "grafik")).second.contains("class=\"chart\""));
    // A single cell makes no table and a single bullet makes no comparison. The table's text is
    // kept as an ordinary bullet.
    EXPECT_TRUE(built(slideObject("T", {"a"}, "tablo")).second.contains("<li>a</li>"));
    EXPECT_FALSE(built(slideObject("K", {"a"}, "karsilastirma")).second.contains("class=\"cols\""));

    // The user's own picture; a name that finds nothing becomes a note.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // A real file has to be on the desktop, because the tool looks the name up before it asks for
    // the image data.
    image.save(desktop + "/deniz.png");
    // Gives a fixed data URI for this one file name and nothing for others, so the page can be
    // searched for an exact src value.
    context.imageData = [](const QString& file) -> std::optional<QString> {
        return file.endsWith("deniz.png") ? std::optional<QString>("data:image/png;base64,QUJD") : std::nullopt;
    };
    QJsonObject own = slideObject("Resimli", {"a"});
    // The blank and the line break around the name are deliberate: the picture is still found, so
    // the name is trimmed before the lookup.
    own.insert("gorsel", " deniz.png\n");
    own.insert("foto", "sea");
    const auto [answer, html] = built(own);
    EXPECT_TRUE(html.contains("<img src=\"data:image/png;base64,QUJD\""));
    // The stock phrase is not used beside the user's picture, so it counts as missing.
    EXPECT_TRUE(answer.endsWith(" 1 stok fotoğraf bulunamadı ya da o slaytın düzeni fotoğraf almıyor; o yerler "
                                "fotoğrafsız."))
        << answer.toStdString();
    QJsonObject missing = slideObject("Resimsiz", {"a"});
    missing.insert("gorsel", "yok.png");
    EXPECT_TRUE(built(missing).first.endsWith(" yok.png bulunamadı, o slayt görselsiz.")) ;
    // A path outside the home folder is not taken.
    QJsonObject outside = slideObject("Dışarı", {"a"});
    outside.insert("gorsel", "/etc/hostname");
    EXPECT_TRUE(built(outside).first.endsWith(" /etc/hostname bulunamadı, o slayt görselsiz."));
}

// Both the model's "tur" and the user's own words have to point to the browser. With "web" but no
// such request a .pptx is written, and the last call, which has no "tur", also gives a .pptx while
// the request still names the browser.
TEST_F(PresentationToolTest, AWebDeckOnlyWhenTheUserAskedForTheBrowser)
{
    const QJsonObject deck{{"baslik", "İklim"}, {"tur", "web"}, {"slaytlar", QJsonArray{slideObject("A", {"x"})}}};
    context.lastRequest = "bir sunum hazirla";
    EXPECT_TRUE(call(deck).startsWith("Sunum hazır: masaüstünde İklim.pptx (2 slayt)"));
    // The reports folder may exist already; what matters is that no page was put in it.
    EXPECT_FALSE(QDir(context.reportsFolder).exists() && !QDir(context.reportsFolder).isEmpty());

    context.lastRequest = "tarayicida acilacak bir sunum";
    EXPECT_EQ(call(deck), "Web sunumu tarayıcıda açıldı (2 slayt). Ok tuşlarıyla ilerler, F tam ekran, N konuşma "
                          "notları, P ile PDF olarak kaydedilir.");
    EXPECT_TRUE(QFile::exists(context.reportsFolder + "/İklim.html"));
    EXPECT_EQ(opener.opened.last(), QUrl::fromLocalFile(context.reportsFolder + "/İklim.html"));
    // The web deck leaves nothing on the desktop, so the only file there is the one from the first
    // call.
    EXPECT_EQ(onDesktop(), QStringList{"İklim.pptx"});
    // The user's words win over the model's choice of pptx as well.
    EXPECT_TRUE(call(QJsonObject{{"baslik", "İklim"}, {"slaytlar", deck.value("slaytlar")}}).contains("İklim 2.pptx"));
}

TEST_F(PresentationToolTest, AnOverflowingDeckIsSentBackOnceThenWrittenThroughTheProvider)
{
    useClaude();
    context.lastRequest = "iklim uzerine bir sunum hazirla";
    // The tool is registered on the brain with a handler that passes the model's arguments to
    // PresentationTool::run and returns its text through the reply. The answer arrives later, from
    // the callback, after the page check.
    brain->tools = {Brain::Tool::slow("sunum_olustur", "Sunum hazırlar.", {{"baslik", QJsonObject{{"type", "string"}}}},
                                      {"baslik"}, [this](const QJsonObject& arguments, Brain::Reply reply) {
                                          PresentationTool::run(arguments, context, {}, [reply](const QString& text) {
                                              reply({text, {}});
                                          });
                                      })};
    const QString longTitle = QString("Çok uzun bir başlık ").repeated(40);
    // The cover is slide 1, so these four are slides 2 to 5. The long title is slide 3 and the
    // long bullets are slide 5; 2 and 4 fit and must not be named in the correction.
    QJsonArray slides{slideObject("Giriş"), slideObject(longTitle), slideObject("Orta"), slideObject("Kısa", longBullets())};
    QJsonObject first{{"baslik", "İklim"}, {"slaytlar", slides}};
    // The same overflowing content with only the "duzelt" flag added, so the second call cannot
    // succeed by having shorter text.
    QJsonObject second = first;
    second.insert("duzelt", true);

    // The replies are used up in the order they are queued, one per request: first call, second
    // call, closing text. That makes three exchanges.
    fake.queue(FakeProvider::message(QJsonArray{FakeProvider::toolUse("t1", "sunum_olustur", first)}, "tool_use"));
    fake.queue(FakeProvider::message(QJsonArray{FakeProvider::toolUse("t2", "sunum_olustur", second)}, "tool_use"));
    fake.queue(FakeProvider::message(QJsonArray{FakeProvider::text("Sunum hazır.")}, "end_turn"));
    const Brain::Answer answer = ask("İklim üzerine bir sunum hazırla");
    ASSERT_TRUE(answer.ok()) << answer.error().toStdString();
    ASSERT_EQ(fake.exchanges.size(), 3);

    // Reads the tool result from the last message of a request. Exchange 1 carries the result of
    // the first call and exchange 2 that of the second. The content may be a plain string or a
    // list of text blocks, and both forms are accepted.
    const auto result = [&](int exchange) {
        const QJsonArray content = last(messages(exchange)).value("content").toArray();
        const QJsonValue inner = content.first().toObject().value("content");
        return inner.isString() ? inner.toString() : inner.toArray().first().toObject().value("text").toString();
    };
    const QString correction = result(1);
    EXPECT_TRUE(correction.startsWith("KONTROL: Sunum henüz kullanıcıya verilmedi")) << correction.toStdString();
    EXPECT_TRUE(correction.contains("(slayt 1 kapaktır): Slayt 3: başlık çok uzun")) << correction.toStdString();
    EXPECT_TRUE(correction.contains("; Slayt 5: maddeler ya da yazı slayta sığmıyor. Bu slaytlarda"))
        << correction.toStdString();
    EXPECT_FALSE(correction.contains("Slayt 2") || correction.contains("Slayt 4")) << correction.toStdString();
    EXPECT_EQ(events, QStringList{"sunum.duzeltme"});
    // The second call writes although the text still overflows.
    EXPECT_TRUE(result(2).startsWith("Sunum hazır: masaüstünde İklim.pptx (5 slayt)")) << result(2).toStdString();
    // The plain name shows that the first call wrote nothing; a file left by it would have pushed
    // this one to "İklim 2.pptx".
    EXPECT_EQ(onDesktop(), QStringList{"İklim.pptx"});
    EXPECT_EQ(events.size(), 1);
    int corrections = 0;
    // Counts requests that contain the correction, not how often it occurs in them. Request 0 was
    // sent before any tool ran and has none.
    for (int i = 0; i < fake.exchanges.size(); ++i)
        corrections += QString::fromUtf8(fake.exchanges[i].body).count("KONTROL:") > 0 ? 1 : 0;
    EXPECT_EQ(corrections, 2); // the request after the first call, and the same history after the second

    // LibreOffice opens what was written: a cover and four slides.
    const auto converted = DocumentFixtures::run(
        "soffice", {"-env:UserInstallation=file://" + home.root() + "/lo", "--headless", "--convert-to", "pdf", "--outdir",
                    home.root() + "/pdf", desktop + "/İklim.pptx"},
        180000);
    // The converter names its output after the input file. It ran with a profile of its own under
    // the test home, so it does not share one with a LibreOffice that is already open.
    const QString pdf = home.root() + "/pdf/İklim.pdf";
    ASSERT_TRUE(QFile::exists(pdf)) << converted.stdoutBytes.toStdString() << converted.stderrBytes.toStdString();
    EXPECT_TRUE(QString::fromUtf8(DocumentFixtures::run("pdfinfo", {pdf}).stdoutBytes)
                    .contains(QRegularExpression("Pages:\\s+5\\n")));
}

// While the tour or a demo runs, nothing is sent back for correction.
TEST_F(PresentationToolTest, AScriptedRunDeliversAtOnce)
{
    context.scripted = true;
    const QJsonObject deck{{"baslik", "Tur"},
                           {"slaytlar", QJsonArray{slideObject(QString("Çok uzun bir başlık ").repeated(40))}}};
    EXPECT_TRUE(call(deck).startsWith("Sunum hazır: masaüstünde Tur.pptx"));
    // The same deck again, now as an ordinary run: it is sent back and no second file appears, so
    // the flag alone made the difference.
    context.scripted = false;
    EXPECT_TRUE(call(deck).startsWith("KONTROL: "));
    EXPECT_EQ(onDesktop(), QStringList{"Tur.pptx"});
}

// A check that could not run is no deck that fits: the deck is written and the answer says it went unchecked.
TEST_F(PresentationToolTest, ACheckThatCannotRunIsSaidSo)
{
    // Replaces the helper with a shell that writes an error and exits with 1, so the check ends at
    // once without any measurement.
    context.check = {.program = "/bin/sh", .arguments = {"-c", "echo 'Running as root without --no-sandbox' >&2; exit 1"},
                     .timeoutMs = 30000};
    const QString answer = call({{"baslik", "Denetimsiz"}, {"slaytlar", QJsonArray{slideObject("Bir")}}});
    EXPECT_TRUE(answer.startsWith("Sunum hazır: masaüstünde Denetimsiz.pptx")) << answer.toStdString();
    // The usual success sentence comes first and the notice is added at the end, so both ends of
    // the answer are checked.
    EXPECT_TRUE(answer.endsWith(QString::fromUtf8(PresentationTool::kCheckDidNotRun))) << answer.toStdString();
    EXPECT_EQ(onDesktop(), QStringList{"Denetimsiz.pptx"});
}

TEST_F(PresentationToolTest, TheCorrectionListsSectionsInOrder)
{
    // The sections go in as 3 then 2 and come out as 2 then 3, joined by a semicolon. The bracket
    // before and the "Bu" after pin the list's place within the sentence.
    EXPECT_TRUE(PresentationTool::correction({{3, "başlık çok uzun"}, {2, "etiketler sığmıyor"}})
                    .contains("): Slayt 2: etiketler sığmıyor; Slayt 3: başlık çok uzun. Bu"));
}
