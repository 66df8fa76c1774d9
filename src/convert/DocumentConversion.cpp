#include "DocumentConversion.h"

#include "Office.h"
#include "Workspace.h"

#include "base/Lang.h"
#include "platform/RegularFile.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Nothing a document names (pictures, style sheets) is ever fetched.
class OfflineDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

QString cantDo() { return L("Bu dönüşümü yapamıyorum.", "I can't do this conversion."); }
QString unreadable() { return L("Dosya okunamadı.", "Couldn't read the file."); }

QFont textFont()
{
    QFont font(DocumentConversion::kFontFamily);
    font.setPointSize(DocumentConversion::kFontPoints);
    return font;
}

// The bytes of a regular file (a FIFO named like a document would never end).
std::optional<QByteArray> readBytes(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Copies a regular file of 1 to `maxBytes` bytes, never more: a file that
// grows past the bound while it is copied is dropped.
bool copyAtMost(const QString& from, const QString& to, qint64 maxBytes)
{
    const RegularFile::Opened source = RegularFile::open(from, O_RDONLY);
    if (source.fd < 0)
        return false;
    QFile in;
    QFile out(to);
    if (source.size < 1 || source.size > maxBytes || !in.open(source.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (!in.isOpen())
            ::close(source.fd);
        return false;
    }
    qint64 copied = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = in.read(buffer.data(), buffer.size())) > 0;) {
        copied += n;
        if (copied > maxBytes || out.write(buffer.constData(), n) != n) {
            out.remove();
            return false;
        }
    }
    return copied > 0 && out.flush();
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Qt marks the HTML it writes as its own rich text, and its reader then
// drops every line break of the source, where other writers wrap long lines
// between words ("wrap its" + "HTML"). LibreOffice keeps the mark as a
// document property and writes it out again, so it never goes into a
// document and is ignored when it comes back in one.
QString withoutQtMark(QString html)
{
    static const QRegularExpression mark(QStringLiteral(R"(<meta\b[^>]*\bqrichtext\b[^>]*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return html.remove(mark);
}

QString decodeHtml(const QByteArray& bytes)
{
    const auto encoding = QStringConverter::encodingForHtml(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return withoutQtMark(decoder.decode(bytes));
}

QByteArray htmlOf(const QTextDocument& doc)
{
    return withoutQtMark(doc.toHtml()).toUtf8();
}

Result<void> read(const QString& path, QTextDocument& doc, Workspace& work)
{
    const QString ext = Workspace::extension(path);
    if (ext == "txt" || ext == "md") {
        const auto bytes = readBytes(path);
        if (!bytes)
            return Failure{unreadable()};
        doc.setDefaultFont(textFont());
        doc.setPlainText(decodeText(*bytes));
        return {};
    }
    if (ext == "html" || ext == "htm") {
        const auto bytes = readBytes(path);
        if (!bytes)
            return Failure{unreadable()};
        doc.setHtml(decodeHtml(*bytes));
        return {};
    }
    // LibreOffice reads a private copy with a plain name, so the user's file
    // name can never be taken for an option and the source is never opened
    // for writing.
    // LibreOffice opens an empty file as a new blank document; that is no
    // reading of the user's file.
    const QString copy = work.path("source." + ext);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0 || !QFile::copy(path, copy))
        return Failure{unreadable()};
    const Result<QString> html = Office::convert(copy, "html", work.path("read"));
    const auto bytes = html ? readBytes(html.value()) : std::nullopt;
    if (!bytes) {
        const QString reason = html.error();
        if (reason == Workspace::tookTooLong())
            return Failure{reason};
        return Failure{reason.isEmpty() ? unreadable() : unreadable() + " (" + reason.left(200) + ")"};
    }
    doc.setHtml(decodeHtml(*bytes));
    return {};
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && out.write(bytes) == bytes.size() && out.flush();
}

bool printPdf(QTextDocument& doc, const QString& path)
{
    using D = DocumentConversion;
    QPdfWriter writer(path);
    writer.setCreator("Nomlet");
    writer.setResolution(72); // one unit is one point
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(D::kPaperWidth, D::kPaperHeight), QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    const QSizeF body(D::kPaperWidth - 2 * D::kMargin, D::kPaperHeight - 2 * D::kMargin);
    doc.documentLayout()->setPaintDevice(&writer);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setMargin(0);
    doc.rootFrame()->setFrameFormat(frame);
    doc.setPageSize(body); // lines that would cross a page edge move to the next page
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const int pages = std::max(1, doc.pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.translate(D::kMargin, D::kMargin - i * body.height());
        doc.drawContents(&painter, QRectF(QPointF(0, i * body.height()), body));
        painter.restore();
    }
    return painter.end();
}

Result<QString> write(QTextDocument& doc, const QString& source, const QString& key, Workspace& work)
{
    const QString file = work.path("out." + key);
    bool ok = false;
    QString reason;
    if (key == "txt") {
        ok = writeBytes(file, doc.toPlainText().toUtf8());
    } else if (key == "html") {
        ok = writeBytes(file, htmlOf(doc));
    } else if (key == "pdf") {
        ok = printPdf(doc, file);
        if (!ok)
            return Failure{L("PDF oluşturulamadı.", "Couldn't make the PDF.")};
    } else if (key == "docx" || key == "rtf") {
        // Qt writes neither: LibreOffice turns our HTML (font and size
        // included) into the office format.
        const QString html = work.path("text.html");
        if (writeBytes(html, htmlOf(doc))) {
            const QString format = key == "docx" ? "docx:MS Word 2007 XML" : "rtf:Rich Text Format";
            const Result<QString> written = Office::convert(html, format, work.path("write"), "HTML (StarWriter)");
            if (written)
                return Workspace::publish(written.value(), Workspace::folder(source), Workspace::stem(source), key);
            if (written.error() == Workspace::tookTooLong())
                return Failure{written.error()};
            reason = written.error();
        }
        return Failure{reason.isEmpty() ? cantDo()
                                        : L("Belge yazılamadı.", "Couldn't write the document.") + " ("
                                              + reason.left(200) + ")"};
    } else {
        return Failure{cantDo()};
    }
    if (!ok)
        return Failure{L("Belge yazılamadı.", "Couldn't write the document.")};
    return Workspace::publish(file, Workspace::folder(source), Workspace::stem(source), key);
}

bool knownKey(const QString& key)
{
    return key == "pdf" || key == "docx" || key == "txt" || key == "rtf" || key == "html";
}

} // namespace

Result<QString> DocumentConversion::convert(const QString& path, const QString& key)
{
    if (!knownKey(key))
        return Failure{cantDo()};
    Workspace work;
    if (!work.isValid())
        return Failure{unreadable()};
    OfflineDocument doc;
    if (const Result<void> readIn = read(path, doc, work); !readIn)
        return Failure{readIn.error()};
    return write(doc, path, key, work);
}

Result<QString> DocumentConversion::writePlainText(const QString& text, const QString& source, const QString& key)
{
    Workspace work;
    if (!work.isValid())
        return Failure{cantDo()};
    OfflineDocument doc;
    doc.setDefaultFont(textFont());
    doc.setPlainText(text);
    return write(doc, source, key, work);
}

DocumentConversion::PlainText DocumentConversion::plainText(const QString& path, const TextBounds& bounds)
{
    const QString ext = Workspace::extension(path);
    if (ext == "txt" || ext == "md") {
        const RegularFile::Contents read = RegularFile::read(path, bounds.maxBytes);
        return {read.ok ? std::optional(decodeText(read.bytes)) : std::nullopt};
    }
    const auto text = [&bounds](const QByteArray& html) {
        const HtmlText::Text read = HtmlText::read(decodeHtml(html), bounds.html);
        return PlainText{read.stopped == HtmlText::Stopped::no ? std::optional(read.text) : std::nullopt, read.stopped};
    };
    if (ext == "html" || ext == "htm") {
        const RegularFile::Contents read = RegularFile::read(path, bounds.maxBytes);
        return read.ok ? text(read.bytes) : PlainText{};
    }
    Workspace work;
    const QString copy = work.path("source." + ext);
    // An empty file would be a new blank document to LibreOffice.
    if (!work.isValid() || !copyAtMost(path, copy, bounds.maxBytes))
        return {};
    const qint64 left = bounds.html.deadline.remainingTime();
    if (left == 0)
        return {std::nullopt, HtmlText::Stopped::outOfTime};
    const int timeout = left < 0 ? Office::kTimeoutMs : int(std::min<qint64>(left, Office::kTimeoutMs));
    const Result<QString> html = Office::convert(copy, "html", work.path("read"), {}, timeout);
    if (!html)
        return {std::nullopt, html.error() == Workspace::tookTooLong() ? HtmlText::Stopped::outOfTime
                                                                       : HtmlText::Stopped::no};
    // LibreOffice's HTML of a document within the bound stays within a few times its size.
    const RegularFile::Contents read = RegularFile::read(html.value(), 8 * bounds.maxBytes);
    return read.ok ? text(read.bytes) : PlainText{};
}
