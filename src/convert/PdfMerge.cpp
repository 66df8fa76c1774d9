#include "PdfConversion.h"

#include "Workspace.h"

#include "base/Lang.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

// Nothing here uses qpdf's old PointerHolder: keep its headers quiet.
#define POINTERHOLDER_TRANSITION 0
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One input: its document and, when it was read whole, the bytes it parses
// from, which must outlive it.
struct Source {
    QByteArray bytes;
    std::shared_ptr<QPDF> pdf;
};

// The whole file from `fd`, or nothing when it cannot be read.
std::optional<QByteArray> readWhole(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

// Opens a regular file as a PDF. qpdf reads a file object by object, a seek
// and a read each, which was most of a merge's time: a file that still fits
// `budget` is read whole and parsed from memory. qpdf reports broken and
// locked files by throwing; nothing of that may leave here.
std::unique_ptr<Source> openQpdf(const QString& path, qint64& budget)
{
    const RegularFile::Opened file = RegularFile::open(path, O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return nullptr;
    auto source = std::make_unique<Source>();
    const QByteArray name = QFile::encodeName(path);
    try {
        source->pdf = std::make_shared<QPDF>();
        source->pdf->setSuppressWarnings(true);
        if (file.size <= budget) {
            const std::optional<QByteArray> bytes = readWhole(file.fd, file.size);
            ::close(file.fd);
            if (!bytes)
                return nullptr;
            budget -= file.size;
            source->bytes = *bytes;
            source->pdf->processMemoryFile(name.constData(), source->bytes.constData(), size_t(source->bytes.size()));
        } else {
            FILE* stream = ::fdopen(file.fd, "rb");
            if (!stream) {
                ::close(file.fd);
                return nullptr;
            }
            // The document closes the stream, whatever happens.
            source->pdf->processFile(name.constData(), stream, true);
        }
        return source;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

QString PdfConversion::openFailure()
{
    return L("PDF açılamadı (şifreli olabilir).", "Couldn't open the PDF (it may be locked).");
}

QString PdfConversion::writeFailure() { return L("PDF yazılamadı.", "Couldn't write the PDF."); }

Result<QString> PdfConversion::merge(const QStringList& paths, qint64 inMemory)
{
    if (paths.isEmpty())
        return Failure{openFailure()};
    qint64 budget = inMemory;
    // Pages copied in keep reading from their documents until written.
    std::vector<std::unique_ptr<Source>> sources;
    sources.push_back(openQpdf(paths.first(), budget));
    if (!sources.back())
        return Failure{openFailure()};
    QPDF& first = *sources.back()->pdf;
    Workspace work;
    const QString file = work.path("out.pdf");
    try {
        QPDFPageDocumentHelper target(first);
        for (qsizetype i = 1; i < paths.size(); ++i) {
            sources.push_back(openQpdf(paths.at(i), budget));
            if (!sources.back()) {
                const QString name = QFileInfo(paths.at(i)).fileName();
                return Failure{L("\\(name) açılamadı (şifreli olabilir).",
                                 "Couldn't open \\(name) (it may be locked).", {name})};
            }
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()->pdf).getAllPages())
                target.addPage(page, false);
        }
        if (!work.isValid())
            return Failure{writeFailure()};
        QPDFWriter writer(first, QFile::encodeName(file).constData());
        writer.write();
    } catch (...) {
        return Failure{writeFailure()};
    }
    return Workspace::publish(file, Workspace::folder(paths.first()),
                              Workspace::stem(paths.first()) + L(" birleşik", " merged"), "pdf");
}
