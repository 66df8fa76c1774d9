/*
 * Turns a PDF into page pictures, plain text, a Word file or a smaller PDF. Converting opens the
 * document once and hands it on by key, while shrinking leaves the rewriting to ghostscript and
 * opens the PDF only to test it. Pictures, txt files and shrunk copies are built in a Workspace
 * and published as the last step, so an error on the way returns before anything is published.
 * Failures carry the text of what went wrong.
 */
#include "PdfConversion.h"

#include "DocumentConversion.h"
#include "ImageConversion.h"
#include "Workspace.h"

#include "base/Lang.h"
#include "platform/ProcessRunner.h"
#include "privacy/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>

namespace {

QString noText()
{
    return L("Bu PDF'te seçilebilir yazı yok (taranmış olabilir).",
             "This PDF has no selectable text (it may be scanned).");
}

Result<QString> published(const QString& item, const QString& source, const QString& stem, const QString& ext)
{
    return Workspace::publish(item, Workspace::folder(source), stem, ext);
}

Result<Converted> pages(const QString& path, const QString& key, const PdfText& pdf)
{
    const int total = pdf.pageCount();
    const int count = std::min(total, PdfConversion::kMaxPages);
    if (count == 0)
        return Failure{L("PDF boş.", "The PDF is empty.")};
    // Page sizes come from poppler itself; PdfText only renders to a box.
    std::unique_ptr<Poppler::Document> sizes = Poppler::Document::load(path);
    // Poppler also returns a document object for a PDF that still needs its password, so a null
    // check alone would let a locked one through.
    if (!sizes || sizes->isLocked())
        return Failure{PdfConversion::openFailure()};
    Workspace work;
    if (!work.isValid())
        return Failure{ImageConversion::writeFailure()};
    // Decided by the pages to be tried, not by those that succeed: a one-page PDF gives a bare
    // picture, anything longer a folder.
    const bool several = count > 1;
    const QString folder = work.path("pages");
    if (several && !QDir().mkdir(folder))
        return Failure{ImageConversion::writeFailure()};
    QString single;
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<Poppler::Page> page = sizes->page(i);
        if (!page)
            continue;
        const QSizeF points = page->pageSizeF();
        QSizeF box(std::max(1.0, points.width() * PdfConversion::kPixelsPerPoint),
                   std::max(1.0, points.height() * PdfConversion::kPixelsPerPoint));
        const double pixels = box.width() * box.height();
        // Both sides shrink by the square root of the excess, which keeps the proportions: 10000 ×
        // 10000 points ask for 20000 × 20000 pixels, 400 million, so the factor is sqrt(64 / 400)
        // = 0.4 and the box becomes 8000 × 8000.
        if (pixels > PdfConversion::kMaxPagePixels)
            box *= std::sqrt(PdfConversion::kMaxPagePixels / pixels);
        QImage image = pdf.renderPage(i, box);
        if (image.isNull())
            continue;
        // JPEG cannot store transparency.
        if (key == "jpg")
            image = ImageConversion::flatten(image);
        // Three digits keep the names in page order when sorted, up to the limit of 200. The
        // number is the page's own, so a skipped page 2 leaves 001 followed by 003.
        const QString name = L("Sayfa %1", "Page %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString file = several ? folder + '/' + name + '.' + key : work.path("page." + key);
        if (!ImageConversion::write(image, key, file))
            return Failure{ImageConversion::writeFailure()};
        single = file;
    }
    if (!several && single.isEmpty())
        return Failure{ImageConversion::writeFailure()};
    const Result<QString> made = several
                                     ? published(folder, path, Workspace::stem(path) + L(" sayfaları", " pages"), {})
                                     : published(single, path, Workspace::stem(path), key);
    // The note is added only when pages were cut: 250 pages give 200 pictures and a note, 200
    // pages give none.
    if (!made || total <= count)
        return made;
    return Converted{made.value(),
                     L("Yalnızca ilk \\(count) sayfa görsele çevrildi; PDF'te \\(total) sayfa var.",
                       "Only the first \\(count) pages were turned into images; the PDF has \\(total) pages.",
                       {QString::number(count), QString::number(total)})};
}

// Reads the whole document, without the page limit that pictures have. A page whose text cannot be
// read counts as empty.
Result<QString> text(const QString& path, const QString& key, const PdfText& pdf)
{
    QStringList parts;
    for (int i = 0; i < pdf.pageCount(); ++i)
        parts << pdf.pageText(i).value_or(QString());
    const QString all = parts.join('\n');
    // Joining empty pages still yields line breaks, so the text is trimmed before the test.
    if (all.trimmed().isEmpty())
        return Failure{noText()};
    if (key == "docx")
        return DocumentConversion::writePlainText(all, path, key);
    Workspace work;
    QFile out(work.path("out.txt"));
    if (!work.isValid() || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Failure{out.errorString()};
    const QByteArray bytes = all.toUtf8();
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (out.write(bytes) != bytes.size() || !out.flush())
        return Failure{out.errorString()};
    out.close();
    return published(out.fileName(), path, Workspace::stem(path), "txt");
}

} // namespace

Result<QString> PdfConversion::shrink(const QString& path)
{
    if (!PdfText::open(path))
        return Failure{openFailure()};
    Workspace work;
    if (!work.isValid())
        return Failure{writeFailure()};
    const QString file = work.path("out.pdf");
    ProcessRunner::Options options;
    options.program = "gs";
    // The absolute path starts with a slash, so a file named -x.pdf cannot be taken for an option.
    options.arguments = {"-dSAFER",
                         "-dBATCH",
                         "-dNOPAUSE",
                         "-dQUIET",
                         "-sDEVICE=pdfwrite",
                         "-dPDFSETTINGS=/screen",
                         "-dCompatibilityLevel=1.5",
                         "-sOutputFile=" + file,
                         "-f",
                         QFileInfo(path).absoluteFilePath()};
    options.timeoutMs = kShrinkTimeoutMs;
    const ProcessRunner::Result result = Workspace::run(options, work.path("gs"));
    if (result.timedOut)
        return Failure{Workspace::tookTooLong()};
    const qint64 newSize = QFileInfo(file).size();
    // QFileInfo gives size 0 for a file that does not exist, so this covers missing output as well
    // as empty.
    if (!result.ok() || newSize <= 0)
        return Failure{writeFailure()};
    const qint64 oldSize = QFileInfo(path).size();
    // Strictly below the share: for 1000 bytes the bound is 950, so 949 is published and 950 is
    // refused.
    if (!(newSize < oldSize * kKeepPercent / 100))
        return Failure{L("Bu PDF zaten olabildiğince küçük.", "This PDF is already as small as it gets.")};
    return published(file, path, Workspace::stem(path) + L(" küçük", " small"), "pdf");
}

Result<Converted> PdfConversion::convert(const QString& path, const QString& key)
{
    const std::unique_ptr<PdfText> pdf = PdfText::open(path);
    if (!pdf)
        return Failure{openFailure()};
    if (key == "txt" || key == "docx")
        return text(path, key, *pdf);
    if (key == "jpg" || key == "png")
        return pages(path, key, *pdf);
    // Reached only by an unknown key on a PDF that did open.
    return Failure{ImageConversion::writeFailure()};
}
