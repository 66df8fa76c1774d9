#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>

// Pictures and PDFs made in the tests: text drawn large and plain, the way
// a screenshot or a scan shows it.
namespace PrivacyFixtures {

inline QImage textPicture(const QString& text, int width = 1400, int height = 400, int pixelSize = 64)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(40, 0, width - 80, height), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text);
    painter.end();
    return image;
}

inline QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One entry per page: the page's real text (may be empty) and, optionally,
// a picture laid over the page as a scan would be.
struct Page {
    QString text;
    QImage scan;
};

inline bool writePdf(const QString& path, const QList<Page>& pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(200);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    bool first = true;
    for (const Page& page : pages) {
        if (!first)
            writer.newPage();
        first = false;
        const QRect area = painter.viewport();
        if (!page.scan.isNull()) {
            const QImage scaled = page.scan.scaledToWidth(area.width() - 200, Qt::SmoothTransformation);
            painter.drawImage(QPoint(100, 200), scaled);
        }
        if (!page.text.isEmpty()) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSize(11);
            painter.setFont(font);
            painter.drawText(area.adjusted(100, area.height() / 2, -100, -100), Qt::TextWordWrap, page.text);
        }
    }
    return painter.end();
}

} // namespace PrivacyFixtures
