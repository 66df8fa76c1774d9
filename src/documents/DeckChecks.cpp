/*
 * Tests the presentation writers by reading back what they made. A deck goes to disk, is opened as
 * plain bytes and then as a zip, and its name is tried a second time; a web page is then searched
 * as text. A failed check does not stop the run: it only makes its line not passed, so the list
 * keeps its length and order.
 */
#include "DeckChecks.h"

#include "PptxWriter.h"
#include "Slides.h"
#include "WebDeck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <zip.h>

namespace {

// The entry names of the zip at `path`; none when it does not open.
QStringList entries(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    // Closes the archive without writing anything back, as it was only read.
    zip_discard(zip);
    return names;
}

} // namespace

QList<DeckChecks::Line> DeckChecks::run(const QString& folder, const QString& picture)
{
    QDir().mkpath(folder);

    Slides::Slide intro;
    intro.title = QStringLiteral("Giriş");
    intro.bullets = {QStringLiteral("Bir"), QStringLiteral("İki \"tırnak\"")};
    Slides::Slide pictured;
    pictured.title = QStringLiteral("Görselli");
    pictured.bullets = {QStringLiteral("Üç")};
    pictured.image = picture;

    const QString stem = QStringLiteral("Proje");
    // Asked for before writing, while the name is still free. If the writer fails, the later
    // checks look at this path and fail normally, as an unopened file leaves the bytes and the
    // entry list empty.
    const QString target = Slides::freeURL(folder, stem, "pptx");
    const Result<QString> written =
        Slides::writePPTX(QStringLiteral("İklim & Gençler <test>"), QStringLiteral("Okul projesi"), {intro, pictured},
                          Slides::Theme::named("okyanus"), folder, stem);
    const QString path = written ? written.value() : target;

    QByteArray start;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        start = file.read(2);

    QList<Line> lines;
    QString made = QStringLiteral("Sunum: PowerPoint dosyası oluştu");
    if (!written)
        made += QStringLiteral(" — ") + written.error();
    lines.append({written.ok() && start == "PK", made});

    // The cover counts as slide 1, so slide3.xml proves that both given slides are there. The
    // entry image1.jpeg is found only if the picture handed in is stored as a JPEG.
    const QStringList listed = entries(path);
    lines.append({listed.contains("ppt/slides/slide3.xml") && listed.contains("ppt/media/image1.jpeg")
                      && listed.contains("[Content_Types].xml"),
                  QStringLiteral("Sunum: kapak + 2 slayt ve görsel dosyanın içinde")});

    // Holds for a folder that had no Proje.pptx before the run: the deck just written took that
    // name, so the next free one ends in 2.
    lines.append({QFileInfo(Slides::freeURL(folder, stem, "pptx")).fileName() == "Proje 2.pptx",
                  QStringLiteral("Sunum: aynı adda dosya varsa üstüne yazmıyor, yeni ad alıyor")});

    Slides::Slide noted;
    noted.title = QStringLiteral("X");
    noted.bullets = {QStringLiteral("y")};
    noted.notes = QStringLiteral("not");
    const QString page = Slides::html(QStringLiteral("A <b>"), {}, {noted}, Slides::Theme::named("mor"), {}, {}, {});
    lines.append({page.contains("A &lt;b&gt;") && page.contains("class=\"notes\"") && page.contains("default-src 'none'"),
                  QStringLiteral("Web sunumu: yazılar güvenli, konuşma notu var, sayfa internete bağlanamıyor")});
    return lines;
}
