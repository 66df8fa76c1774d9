/*
 * Assembles a whole deck into an OfficePackage and can write it out as a .pptx. Pictures are
 * converted first, in parallel; after that everything runs on the calling thread in deck order,
 * taking the fixed parts from PptxParts and each content slide from contentXML. Slide numbers,
 * picture names and notes numbers are settled during that pass, and the content types are written
 * last because they depend on them.
 */
#include "PptxWriter.h"

#include "PptxParts.h"
#include "SlideLayouts.h"
#include "Slides.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

#include <optional>
#include <vector>

namespace {

struct Wanted {
    QString path;
    // The size limit handed to Slides::jpeg.
    int longest;
};

// Decoding and re-encoding photos is nearly all of the writer's time: the
// pictures are converted side by side, then numbered in deck order. Four at
// a time: each holds a full-size bitmap and its scaled copies, some 35 MB
// for a 2400-pixel photo.
std::vector<std::optional<Slides::Jpeg>> convert(const std::vector<Wanted>& wanted)
{
    // A pool of its own keeps the limit of four separate from other work in the global pool.
    QThreadPool pool;
    pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    // Blocks until all are done and keeps the input order: result i belongs to wanted[i], which
    // the index arithmetic below relies on. The function runs on pool threads, so Slides::jpeg has
    // to cope with several calls at once.
    return QtConcurrent::blockingMapped<std::vector<std::optional<Slides::Jpeg>>>(
        &pool, wanted, [](const Wanted& w) -> std::optional<Slides::Jpeg> {
            // A slide without a picture still takes up its place in the result, or the later ones
            // would shift.
            if (w.path.isEmpty())
                return std::nullopt;
            return Slides::jpeg(w.path, w.longest);
        });
}

std::optional<QSizeF> sizeOf(const std::optional<Slides::Jpeg>& jpeg)
{
    if (!jpeg)
        return std::nullopt;
    return QSizeF(jpeg->width, jpeg->height);
}

} // namespace

OfficePackage Slides::pptxPackage(const QString& title, const QString& subtitle, const QList<Slide>& slides,
                                  const Theme& theme, const QString& coverImage, const QString& coverCredit)
{
    using namespace PptxParts;
    // One more than the deck's slides, for the cover.
    const int count = int(slides.size()) + 1;

    // Entry 0 is the cover, so the picture of slides[k] is entry k + 1.
    std::vector<Wanted> wanted{{coverImage, 2400}};
    for (const Slide& slide : slides)
        wanted.push_back({slide.image, 1600});
    const std::vector<std::optional<Jpeg>> pictures = convert(wanted);

    OfficePackage package;
    package.add("_rels/.rels", packageRelationships());
    package.add("docProps/core.xml", core(title));
    package.add("docProps/app.xml", app(count));
    package.add("ppt/presentation.xml", presentation(count));
    package.add("ppt/_rels/presentation.xml.rels", presentationRelationships(count));
    package.add("ppt/presProps.xml", presProps());
    package.add("ppt/viewProps.xml", viewProps());
    package.add("ppt/tableStyles.xml", tableStyles());
    package.add("ppt/slideMasters/slideMaster1.xml", master());
    package.add("ppt/slideMasters/_rels/slideMaster1.xml.rels", masterRelationships());
    package.add("ppt/slideLayouts/slideLayout1.xml", layout());
    package.add("ppt/slideLayouts/_rels/slideLayout1.xml.rels", layoutRelationships());
    const QByteArray themePart = PptxParts::themeXML(theme);
    package.add("ppt/theme/theme1.xml", themePart);
    package.add("ppt/theme/theme2.xml", themePart);
    package.add("ppt/notesMasters/notesMaster1.xml", notesMaster());
    package.add("ppt/notesMasters/_rels/notesMaster1.xml.rels", notesMasterRelationships());

    // Counts only pictures that were converted, so names have no gaps: if the cover has none, the
    // first slide picture is image1.jpeg. A count above zero also makes contentTypes declare the
    // jpeg extension.
    int pictureCount = 0;
    // The next picture's name in ppt/media, its bytes added; empty without one.
    const auto media = [&](const std::optional<Jpeg>& jpeg) -> QString {
        if (!jpeg)
            return {};
        const QString name = QStringLiteral("image%1.jpeg").arg(++pictureCount);
        package.add("ppt/media/" + name, jpeg->data);
        return name;
    };

    const std::optional<Jpeg>& coverPicture = pictures.front();
    // The relationship and the size given to coverXML come from the same optional, so the cover
    // draws a photo only when its rId2 exists.
    const QString coverName = media(coverPicture);
    package.add("ppt/slides/slide1.xml",
                PptxParts::coverXML(title, subtitle, theme, sizeOf(coverPicture), coverPicture ? coverCredit : QString()));
    package.add("ppt/slides/_rels/slide1.xml.rels", slideRels(coverName, std::nullopt));

    // Gathered in the loop for contentTypes, which therefore comes after it.
    QList<int> notesPages;
    for (int k = 0; k < slides.size(); ++k) {
        const Slide& slide = slides.at(k);
        // The cover is slide 1 and k starts at 0, so slides[0] becomes slide2.xml with the picture
        // pictures[1].
        const int n = k + 2;
        const std::optional<Jpeg>& jpeg = pictures.at(size_t(k) + 1);
        const QString image = media(jpeg);
        const QString slidePath = QStringLiteral("ppt/slides/slide%1.xml").arg(n);
        package.add(slidePath, contentXML(slide, theme, sizeOf(jpeg), n, title).toUtf8());

        std::optional<int> notes;
        // Notes of blanks alone get no page; otherwise they are passed on untrimmed.
        if (!slide.notes.trimmed().isEmpty()) {
            // The notes page takes its slide's number, which lets both relationship lists find
            // each other.
            notes = n;
            notesPages.append(n);
            package.add(QStringLiteral("ppt/notesSlides/notesSlide%1.xml").arg(n), notesPage(slide.notes));
            package.add(QStringLiteral("ppt/notesSlides/_rels/notesSlide%1.xml.rels").arg(n),
                        notesPageRelationships(n));
        }
        package.add(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(n), slideRels(image, notes));
    }
    package.add("[Content_Types].xml", contentTypes(count, notesPages, pictureCount > 0));
    return package;
}

Result<QString> Slides::writePPTX(const QString& title, const QString& subtitle, const QList<Slide>& slides,
                                  const Theme& theme, const QString& folder, const QString& stem,
                                  const QString& coverImage, const QString& coverCredit)
{
    // The calling thread waits for all picture conversions before anything is written.
    return pptxPackage(title, subtitle, slides, theme, coverImage, coverCredit).write(folder, stem, "pptx");
}
