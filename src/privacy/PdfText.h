#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace Poppler {
class Document;
}

// Reading a PDF's page text and rendering its pages (poppler). Opens only
// regular files; a document that is locked, broken or not a PDF does not
// open. Not shared between threads: each caller opens its own.
class PdfText {
public:
    ~PdfText();

    static std::unique_ptr<PdfText> open(const QString& path);
    // A document held in memory (a download).
    static std::unique_ptr<PdfText> openData(const QByteArray& data);

    int pageCount() const;
    // The page's text (empty when it has none); nothing when the page
    // cannot be read.
    std::optional<QString> pageText(int index) const;
    // The page's media box scaled to fit `box` (in pixels at 72 dpi to the
    // point), keeping its proportions; a null image on failure.
    QImage renderPage(int index, const QSizeF& box) const;

private:
    explicit PdfText(std::unique_ptr<Poppler::Document> document);
    static std::unique_ptr<PdfText> opened(std::unique_ptr<Poppler::Document> document);
    std::unique_ptr<Poppler::Document> m_document;
};
