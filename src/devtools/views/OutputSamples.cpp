/*
 * Fills one folder with sample output from the document writers, using fixed Turkish content, plus
 * three text files with the results of checks. write() drives it: plain deck, documents, report
 * and spreadsheet first, then versions of the deck, essay and report that carry the picture
 * painted by testPhoto(). The slide, photo and page checks start last and write their text files
 * from callbacks or a pool thread, so those files may appear after write() has returned. Failed
 * writes are not reported; a missing file is the only sign of one.
 */
#include "devtools/views/OutputSamples.h"

#include "documents/DocumentFile.h"
#include "documents/Photos.h"
#include "documents/PptxWriter.h"
#include "documents/ReportPages.h"
#include "documents/SampleDeck.h"
#include "documents/SlideCheck.h"
#include "documents/WebDeck.h"
#include "documents/Xlsx.h"
#include "platform/AtomicFile.h"
#include "tools/DeskTools.h"
#include "tools/PhotoSource.h"
#include "tools/WebReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>

namespace {

const QString kCredit = QStringLiteral("Fotoğraf: Deneme Fotoğrafçı · Pexels");

// photoEssay() searches this text for the exact heading "<h2>Nedenler</h2>". If that heading is
// reworded here alone, the replacement finds nothing and the first picture silently drops out of
// the photo essay.
const QString kEssay = QStringLiteral(
    "<h1>İklim Değişikliği ve Okyanuslar</h1><p><i>Deniz Yılmaz · Coğrafya · 16 Ekim 2026</i></p>"
    "<h2>Giriş</h2><p>Okyanuslar gezegenin ısısının büyük bölümünü tutar; ısındıkça kıyılar ve canlılar "
    "değişir.</p><h2>Nedenler</h2><ul><li>Fosil yakıtlardan gelen sera gazları</li><li>Ormanların "
    "azalması</li><li>Okyanusun daha çok karbon emmesi</li></ul><h2>Rakamlar</h2><table><tr><th>Gösterge</th>"
    "<th>Değer</th><th>Kaynak</th></tr><tr><td>Deniz yüzeyi ısınması</td><td>0,9 °C</td><td>NOAA</td></tr>"
    "<tr><td>Asitlik artışı</td><td>%30</td><td>IPCC</td></tr></table><h2>Sonuç</h2><p>Okyanusları korumak "
    "iklimi korumaktır.</p><h3>Kaynakça</h3><ol><li>IPCC, Okyanus Raporu</li><li>NOAA, Deniz Verileri</li></ol>");

// A fragment, not a whole page: its style uses var(--line) and var(--accent) without defining
// them, so the page put around it has to supply both.
const QString kReport = QStringLiteral(
    "<style>.kartlar{display:grid;grid-template-columns:repeat(auto-fill,minmax(180px,1fr));gap:14px;"
    "margin:20px 0}.kart{border:1px solid var(--line);border-radius:14px;padding:16px}.kart b{display:block;"
    "font-size:30px;color:var(--accent)}</style>"
    "<p><b>Özet:</b> Ekim ayında hesap hızla büyüdü; kısa temizlik videoları en çok izlenen içerik oldu.</p>"
    "<div class=\"kartlar\"><div class=\"kart\"><b>+18%</b>Takipçi artışı</div><div class=\"kart\"><b>42 bin</b>"
    "Erişim</div><div class=\"kart\"><b>6,1%</b>Etkileşim oranı</div></div>"
    "<h2>İçerik türleri</h2><table><tr><th>Tür</th><th>Video</th><th>Ortalama izlenme</th></tr>"
    "<tr><td>Temizlik</td><td>6</td><td>7.400</td></tr><tr><td>Öğrenci hilesi</td><td>4</td><td>5.100</td></tr>"
    "<tr><td>Kurucu hikâyesi</td><td>2</td><td>2.900</td></tr></table>"
    "<h2>Öneriler</h2><ol><li>Haftada iki temizlik videosu paylaş.</li><li>Öğrenci hilelerini seri yap.</li>"
    "<li>Kurucu hikâyesini kısa bir videoyla yeniden anlat.</li></ol>");

// Has single quotes around src and spells the search just like the key in write()'s photo table,
// while photoEssay() uses double quotes, capitals and a doubled space. Together they cover both
// ways of writing the tag.
const QString kPhotoReport = QStringLiteral("<p>Giriş paragrafı.</p><img src='foto:ocean waves'><p>Devamı.</p>");

const QString kOverflowTitle = QStringLiteral(
    "Bu başlık bilerek çok ama çok uzun yazıldı ki slayttan taşsın ve kontrol onu yakalasın mı görelim lütfen bakalım");
const QString kOverflowBullet = QStringLiteral(
    "Bu madde de bilerek uzun yazıldı; amaç kontrolün kalabalık slaytları yakaladığını görmek, yoksa gerçek "
    "sunumda böyle yazılmaz.");

// Mixes a title, script and nav with body text, and has named, decimal and hexadecimal entities.
// The last one, 1F47E, lies above FFFF and so takes two QChars, which a decoder that handles
// single units would get wrong.
const QString kPage = QStringLiteral(
    "<html><head><title>Deneme &amp; Test</title><script>x()</script></head><body><nav>menü</nav><h1>Başlık</h1>"
    "<p>Merhaba&nbsp;dünya &#8211; &#x1F47E;</p><ul><li>bir</li><li>iki</li></ul></body></html>");

const QStringList kPhotoQueries = {QStringLiteral("barcelona beach"), QStringLiteral("solar panels")};

// The program's own earlier output of that name goes before a writer that
// never replaces writes it again.
void clear(const QString& folder, const QStringList& names)
{
    // A name that does not exist just makes remove() return false, which is ignored, so a first
    // run into an empty folder works too.
    for (const QString& n : names)
        QFile::remove(folder + '/' + n);
}

void writeText(const QString& path, const QString& text)
{
    (void)AtomicFile::write(path, text.toUtf8());
}

// The picture loader for decks without photos: it answers "none" whatever file is asked for.
std::optional<QString> noPicture(const QString&)
{
    return std::nullopt;
}

Slides::ImageData pictureData(int longest)
{
    // The size is captured by value because the returned function is used after this call has
    // ended.
    return [longest](const QString& file) { return DeskTools::pictureAddress(file, longest); };
}

QString photoEssay()
{
    // Works on a copy, so the plain essay stays without pictures. The first search is "Ocean
    // Waves", with capitals and two spaces, against the table key "ocean waves"; the second has no
    // entry in that table and exercises the case of a photo that was not found.
    QString essay = kEssay;
    essay.replace(QStringLiteral("<h2>Nedenler</h2>"), QStringLiteral("<img src=\"foto:Ocean  Waves\"><h2>Nedenler</h2>"));
    return essay + QStringLiteral("<p><img src=\"foto:bulunmayan arama\"></p>");
}

// A map as the check's answer is read back: [n: "text", …], [:] when empty;
// a check that did not run says so.
QString mapText(const std::optional<SlideCheck::Findings>& found)
{
    if (!found)
        return QStringLiteral("denetim çalışamadı");
    const SlideCheck::Findings& findings = *found;
    if (findings.isEmpty())
        return QStringLiteral("[:]");
    QStringList entries;
    for (auto it = findings.cbegin(); it != findings.cend(); ++it) {
        QString text = it.value();
        // Backslashes must be doubled before quotes are escaped. For a"b this order gives a\"b;
        // the other way round, the backslash just added would be doubled as well.
        text.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        entries << QString::number(it.key()) + QStringLiteral(": \"") + text + u'"';
    }
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

// An empty list gives [], unlike the [:] that mapText() gives for an empty map.
QString quotedList(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted << u'"' + item + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// Runs two checks one after the other, the second started from the first one's callback, and
// writes the file only once both have answered. A check that could not run is noted in the text
// and does not stop the rest.
void checkSlides(const QString& folder)
{
    const Slides::SampleDeck deck = Slides::sample();
    // Up to two ordinary slides come first, so the findings can show that the check singles out
    // the crowded one behind them.
    QList<Slides::Slide> overflow = deck.slides.mid(0, 2);
    Slides::Slide crowded;
    crowded.title = kOverflowTitle;
    for (int i = 0; i < 10; ++i)
        crowded.bullets << kOverflowBullet;
    overflow << crowded;
    const QString page =
        Slides::html(deck.title, deck.subtitle, overflow, Slides::Theme::named(QStringLiteral("mor")), {}, {}, noPicture);
    // Folder and deck are captured by copy, since the locals here may be gone when the answer
    // arrives.
    SlideCheck::run(page, [folder, deck](const std::optional<SlideCheck::Findings>& crowdedFound) {
        QStringList lines{QStringLiteral("taşan:")};
        if (!crowdedFound)
            lines << QStringLiteral("denetim çalışamadı");
        else
            for (auto it = crowdedFound->cbegin(); it != crowdedFound->cend(); ++it)
                lines << QString::number(it.key()) + QStringLiteral(": ") + it.value();
        const QString sample = Slides::html(deck.title, deck.subtitle, deck.slides,
                                            Slides::Theme::named(QStringLiteral("okyanus")), {}, {}, noPicture);
        SlideCheck::run(sample, [folder, lines](const std::optional<SlideCheck::Findings>& sampleFound) {
            QStringList all = lines;
            // The count is left out when the check did not run. No problems reads "örnek sunumda
            // sorun: 0 [:]"; a failed check reads "örnek sunumda sorun: denetim çalışamadı".
            all << QStringLiteral("---")
                << QStringLiteral("örnek sunumda sorun: ")
                       + (sampleFound ? QString::number(sampleFound->size()) + u' ' : QString()) + mapText(sampleFound);
            writeText(folder + QStringLiteral("/sunum-kontrol.txt"), all.join(u'\n'));
        });
    });
}

void checkPhotos(const QString& folder, const QString& essay)
{
    Photos::resolve(PhotoSource::current(), kPhotoQueries, [folder, essay](const Photos::Found& found) {
        QStringList lines;
        for (const QString& query : kPhotoQueries) {
            // Results are looked up by the cleaned form of the query, while the line written shows
            // the query as it was typed.
            const auto it = found.constFind(Photos::clean(query));
            if (it != found.cend())
                lines << query + QStringLiteral(" -> ") + QFileInfo(it->file).fileName() + QStringLiteral(" | ")
                             + it->credit;
        }
        lines.sort();
        // The count is of queries that got a photo, so one hit out of two gives "bulunan: 1". With
        // no hits an empty line stays in its place. The last line comes from the essay alone and
        // does not depend on what was found.
        const QStringList all{QStringLiteral("bulunan: ") + QString::number(lines.size()), lines.join(u'\n'),
                              QStringLiteral("queries: ") + quotedList(Photos::queries(essay))};
        writeText(folder + QStringLiteral("/foto-test.txt"), all.join(u'\n'));
    });
}

void checkPageReading(const QString& folder)
{
    // Only the folder is copied into the task; the page and the host list are constants that
    // outlive it.
    QThreadPool::globalInstance()->start([folder] {
        QStringList answers;
        // One true or false per host, in the order of kHosts, so an answer is matched to its host
        // by position.
        for (const char* host : OutputSamples::kHosts)
            answers << (WebReader::isPrivateHost(QString::fromLatin1(host)) ? QStringLiteral("true")
                                                                            : QStringLiteral("false"));
        writeText(folder + QStringLiteral("/sayfa-oku.txt"),
                  WebReader::pageText(kPage, 2000) + QStringLiteral("\n---\n") + answers.join(u' '));
    });
}

} // namespace

// Paints the picture instead of shipping one and returns its path, or an empty string if it could
// not be saved. The name is fixed, so each call overwrites the file of the one before.
QString OutputSamples::testPhoto()
{
    // The pixels start out uninitialised; the gradient fill below covers the whole rectangle, so
    // no separate clearing is needed.
    QImage picture(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // 35 degrees up from the lower left, across the whole picture.
    const double angle = qDegreesToRadians(35.0);
    // The sine is negated because y grows downwards in the image; without that the gradient would
    // run down to the right.
    const QPointF direction(std::cos(angle), -std::sin(angle));
    // Half the picture's extent along the gradient: (1600 * 0.819 + 1000 * 0.574) / 2 is about
    // 942. Measured along the direction, the lower left and upper right corners then lie exactly
    // at stops 0 and 1.
    const double reach = (1600 * std::cos(angle) + 1000 * std::sin(angle)) / 2;
    const QPointF centre(800, 500);
    QLinearGradient gradient(centre - direction * reach, centre + direction * reach);
    gradient.setColorAt(0, QColor::fromRgbF(0.1f, 0.45f, 0.75f));
    gradient.setColorAt(1, QColor::fromRgbF(0.95f, 0.7f, 0.35f));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.85f));
    // x 1050, y 560 from the bottom: 1000 - 560 - 260 from the top.
    painter.drawEllipse(QRectF(1050, 180, 260, 260));
    painter.end();
    const QString path = QDir::tempPath() + QStringLiteral("/nomlet-deneme-foto.jpg");
    return picture.save(path, "JPEG", 85) ? path : QString();
}

void OutputSamples::write(const QString& folder)
{
    QDir().mkpath(folder);
    // Has to come before the writers below, and the names must match the base names passed to them
    // plus their extensions.
    clear(folder, {"sunum.pptx", "sunum.html", "belge.docx", "belge.pdf", "rapor.html"});
    const Slides::SampleDeck deck = Slides::sample();
    const Slides::Theme ocean = Slides::Theme::named(QStringLiteral("okyanus"));
    (void)Slides::writePPTX(deck.title, deck.subtitle, deck.slides, ocean, folder, QStringLiteral("sunum"));
    writeText(folder + QStringLiteral("/sunum.html"),
              Slides::html(deck.title, deck.subtitle, deck.slides, ocean, {}, {}, noPicture));
    (void)DocumentFile::make(QStringLiteral("docx"), kEssay, folder, QStringLiteral("belge"));
    (void)DocumentFile::make(QStringLiteral("pdf"), kEssay, folder, QStringLiteral("belge"));
    const ReportPages pages{ReportPages::Sources{}};
    writeText(folder + QStringLiteral("/rapor.html"), pages.page(QStringLiteral("Instagram Ekim Raporu"), kReport));

    clear(folder, {"tablo.xlsx"});
    // Row 1 is the header, so the formulas start at row 2. With "1.250,50" read as 1250.50, the
    // columns add up to 1940.50 and 1675 and the rows to 1300, 2230.50 and 85; both ways the
    // corner cell is 3615.50. The second sheet has the percent sign once before and once after the
    // number.
    const QList<Xlsx::Sheet> sheets = {
        {QStringLiteral("Bütçe"),
         {{"Kalem", "Ocak", "Şubat", "Toplam"},
          {"Kira", "650", "650", "=SUM(B2:C2)"},
          {"Market", "1.250,50", "980", "=SUM(B3:C3)"},
          {"Ulaşım", "40", "45", "=SUM(B4:C4)"},
          {"Toplam", "=SUM(B2:B4)", "=SUM(C2:C4)", "=SUM(D2:D4)"}}},
        {QStringLiteral("Oranlar"), {{"Gösterge", "Değer"}, {"Tasarruf oranı", "%12"}, {"Büyüme", "4,5%"}}},
    };
    (void)Xlsx::write(sheets, folder, QStringLiteral("tablo"));

    // The same deck with the test photo on its cover and on two slides.
    const QString photo = testPhoto();
    // A copy, so the deck without photos is left as it was.
    QList<Slides::Slide> slides = deck.slides;
    for (const QString& layout : {QStringLiteral("maddeler"), QStringLiteral("foto")}) {
        // Only the first slide of each layout gets the photo; a layout missing from the deck is
        // skipped.
        const auto it = std::find_if(slides.begin(), slides.end(),
                                     [&](const Slides::Slide& s) { return s.layout == layout; });
        if (it != slides.end()) {
            it->image = photo;
            it->credit = kCredit;
        }
    }
    clear(folder, {"sunum-foto.pptx"});
    (void)Slides::writePPTX(deck.title, deck.subtitle, slides, ocean, folder, QStringLiteral("sunum-foto"), photo,
                            kCredit);
    writeText(folder + QStringLiteral("/sunum-foto.html"),
              Slides::html(deck.title, deck.subtitle, slides, ocean, photo, kCredit, pictureData(1600)));

    // Filled by hand, so the photo documents need no search and come out with the same picture on
    // each run.
    const Photos::Found table{{QStringLiteral("ocean waves"), Photos::Photo{photo, kCredit}}};
    const QString essay = photoEssay();
    clear(folder, {"belge-foto.docx", "belge-foto.pdf"});
    (void)DocumentFile::make(QStringLiteral("docx"), Photos::embed(essay, table, pictureData(1400)), folder,
                             QStringLiteral("belge-foto"));
    (void)DocumentFile::make(QStringLiteral("pdf"), Photos::embed(essay, table, pictureData(1400)), folder,
                             QStringLiteral("belge-foto"));
    writeText(folder + QStringLiteral("/rapor-foto.html"),
              pages.page(QStringLiteral("Fotoğraflı Rapor"), Photos::embed(kPhotoReport, table, pictureData(1400))));

    checkSlides(folder);
    checkPhotos(folder, essay);
    checkPageReading(folder);
}
