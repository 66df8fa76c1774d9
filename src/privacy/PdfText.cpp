/*
 * Gives the text and pictures of a PDF's pages through poppler. Opening by path or from bytes
 * first silences poppler's messages, then goes through opened(), which turns a failed or locked
 * load into null, so a PdfText that exists holds an unlocked document. The page calls check the
 * index against pageCount() before they ask for the page.
 */
#include "PdfText.h"

#include <QFileInfo>
#include <QRectF>

#include <poppler-qt6.h>

#include <algorithm>
#include <mutex>

namespace {

// Broken documents are expected input here; their parser complaints are
// not worth a line on standard error each.
void quiet(const QString&, const QVariant&) { }

void quietOnce()
{
    // The handler is global to poppler; call_once keeps two threads that open at once from both
    // setting it.
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(quiet, QVariant()); });
}

} // namespace

PdfText::PdfText(std::unique_ptr<Poppler::Document> document)
    : m_document(std::move(document))
{
}

// Defined here, where Poppler::Document is complete; the header only declares it.
PdfText::~PdfText() = default;

std::unique_ptr<PdfText> PdfText::open(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    quietOnce();
    return opened(Poppler::Document::load(path));
}

std::unique_ptr<PdfText> PdfText::openData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    quietOnce();
    return opened(Poppler::Document::loadFromData(data));
}

std::unique_ptr<PdfText> PdfText::opened(std::unique_ptr<Poppler::Document> document)
{
    if (!document || document->isLocked())
        return nullptr;
    return std::unique_ptr<PdfText>(new PdfText(std::move(document)));
}

int PdfText::pageCount() const
{
    return std::max(0, m_document->numPages());
}

std::optional<QString> PdfText::pageText(int index) const
{
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    const std::unique_ptr<Poppler::Page> page = m_document->page(index);
    if (!page)
        return std::nullopt;
    return page->text(QRectF());
}

QImage PdfText::renderPage(int index, const QSizeF& box) const
{
    if (index < 0 || index >= pageCount() || box.width() <= 0 || box.height() <= 0)
        return {};
    const std::unique_ptr<Poppler::Page> page = m_document->page(index);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    // Written as a negated test so that a NaN size is turned away too.
    if (!(points.width() > 0.5 && points.height() > 0.5))
        return {};
    // A hostile media box cannot make this large: the scale fits the box.
    const double scale = std::min(box.width() / points.width(), box.height() / points.height());
    // A point is 1/72 inch: an A4 page of 595 × 842 in a 1600 × 2200 box gives scale 2.61, about
    // 188 dpi.
    const double dpi = 72.0 * scale;
    m_document->setRenderHint(Poppler::Document::Antialiasing, true);
    m_document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return page->renderToImage(dpi, dpi);
}
