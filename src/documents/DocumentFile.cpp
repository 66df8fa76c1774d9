#include "DocumentFile.h"

#include "Docx.h"
#include "platform/FreeName.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cmath>

namespace {

constexpr double kMargin = 56;
constexpr int kMaxPictureBytes = 14'999'999;

const char* kStyle = "p.kaynak { font-size: 8pt; color: #8A84A3; font-style: italic; text-align: right; "
                     "margin: 2pt 0 12pt; }"
                     "body { font-family: 'Helvetica Neue', Helvetica; font-size: 11.5pt; line-height: 1.55; "
                     "color: #222; }"
                     "h1 { font-size: 24pt; color: #2D2257; margin: 0 0 10pt; }"
                     "h2 { font-size: 16pt; color: #4B3BA8; margin: 18pt 0 6pt; }"
                     "h3 { font-size: 13pt; color: #333; margin: 12pt 0 4pt; }"
                     "p { margin: 0 0 8pt; }"
                     "table { border-collapse: collapse; margin: 8pt 0; }"
                     "th { background: #EEEAFB; color: #2D2257; font-weight: bold; }"
                     "td,th { border: 1px solid #BBB4D9; padding: 5pt 9pt; }"
                     "li { margin: 0 0 3pt; }";

// Pictures only from data addresses: a path or a web address in the AI's
// HTML must not pull a file of the user or anything from the network in.
class Page : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource || name.scheme() != "data")
            return {};
        const QString address = name.toString(QUrl::FullyEncoded);
        const qsizetype comma = address.indexOf(',');
        if (comma < 0 || !address.left(comma).toLower().endsWith(";base64"))
            return {};
        if ((address.size() - comma) / 4 * 3 > kMaxPictureBytes + 3 * 1024 * 1024)
            return {};
        const QByteArray bytes =
            QByteArray::fromBase64(QUrl::fromPercentEncoding(address.mid(comma + 1).toLatin1()).toLatin1());
        if (bytes.isEmpty() || bytes.size() > kMaxPictureBytes)
            return {};
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        return image;
    }
};

// Every picture at its laid-out size, shrunk to the picture box.
void fitPictures(Page& page, double pixelsPerPoint)
{
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QVariant resource = page.resource(QTextDocument::ImageResource, QUrl(format.name()));
            const QImage image = resource.value<QImage>();
            if (image.isNull() || image.width() <= 0 || image.height() <= 0)
                continue;
            // The size the HTML asks for, in points; one missing side follows
            // the picture's proportions.
            double w = format.width() > 0 ? format.width() / pixelsPerPoint : 0;
            double h = format.height() > 0 ? format.height() / pixelsPerPoint : 0;
            if (w <= 0 && h <= 0) {
                w = image.width() / pixelsPerPoint;
                h = image.height() / pixelsPerPoint;
            } else if (w <= 0) {
                w = h * image.width() / image.height();
            } else if (h <= 0) {
                h = w * image.height() / image.width();
            }
            const double s = std::min({DocumentFile::kPictureWidth / w, 1.0, DocumentFile::kPictureHeight / h});
            format.setWidth(std::round(w * s) * pixelsPerPoint);
            format.setHeight(std::round(h * s) * pixelsPerPoint);
            QTextCursor cursor(&page);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

} // namespace

Result<QString> DocumentFile::make(const QString& kind, const QString& html, const QString& folder,
                                   const QString& stem)
{
    if (kind == "docx")
        return Docx::write(html, folder, stem);
    return pdf(html, folder, stem);
}

Result<QString> DocumentFile::pdf(const QString& html, const QString& folder, const QString& stem)
{
    QString content = html;
    content.replace("<figcaption>", "<p class=\"kaynak\">")
        .replace("</figcaption>", "</p>")
        .replace("<img ", "<img width=\"460\" ");
    const QString page = QStringLiteral("<html><head><meta charset=\"utf-8\"><style>") + kStyle
                         + "</style></head><body>" + content + "</body></html>";

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return Failure{QStringLiteral("PDF oluşturulamadı.")};
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
        // One device unit per point.
        writer.setResolution(72);
        const QSizeF area = writer.pageLayout().paintRect(QPageLayout::Point).size();

        Page document;
        document.documentLayout()->setPaintDevice(&writer);
        document.setDocumentMargin(0);
        document.setPageSize(area);
        document.setHtml(page);
        // Picture sizes are in pixels of 96 per inch on this 72-dpi device.
        fitPictures(document, double(writer.logicalDpiX()) / 72.0 * 96.0 / 72.0);

        QPainter painter;
        if (!painter.begin(&writer))
            return Failure{QStringLiteral("PDF oluşturulamadı.")};
        const int pages = std::max(1, document.pageCount());
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -i * area.height());
            document.drawContents(&painter, QRectF(0, i * area.height(), area.width(), area.height()));
            painter.restore();
        }
        painter.end();
    }
    buffer.close();
    if (bytes.isEmpty())
        return Failure{QStringLiteral("PDF oluşturulamadı.")};
    const Result<QString> written = FreeName::create(folder, stem, ".pdf", bytes);
    if (!written)
        return Failure{QStringLiteral("PDF oluşturulamadı.")};
    return written;
}

Result<QString> DocumentFile::csv(const QString& text, const QString& folder, const QString& stem)
{
    const Result<QString> written = FreeName::create(folder, stem, ".csv", "\xEF\xBB\xBF" + text.toUtf8());
    if (!written)
        return Failure{QStringLiteral("Dosya yazılamadı.")};
    return written;
}
