#include "DocumentFile.h"

#include "DataAddress.h"
#include "Docx.h"
#include "HtmlTree.h"
#include "platform/FreeName.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cmath>

namespace {

constexpr double kMargin = 56;
constexpr int kMaxTableDepth = 8;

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

// Qt loads nothing by itself: every picture is decoded beforehand from its
// data address and handed over as a resource.
class Page : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Every picture shrunk to the picture box. Sizes the HTML gives, and a
// picture's own pixels, count as points (as a browser's print does with
// its 72-dpi pixels); the layout reads a picture's size in pixels of 96
// per inch, hence `layoutPerPoint`.
void fitPictures(Page& page, double layoutPerPoint)
{
    struct Placed {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<Placed> placed;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                placed.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    // From the end, so that a removal leaves the earlier positions alone.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        QTextCursor cursor(&page);
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        QTextImageFormat format = it->format;
        const QImage image = page.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
        if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
            // Left out, as in the Word file: a picture Qt cannot load would
            // otherwise get a size made up from nothing.
            cursor.removeSelectedText();
            continue;
        }
        // One side missing follows the picture's proportions.
        double w = format.width() > 0 ? format.width() : 0;
        double h = format.height() > 0 ? format.height() : 0;
        if (w <= 0 && h <= 0) {
            w = image.width();
            h = image.height();
        } else if (w <= 0) {
            w = h * image.width() / image.height();
        } else if (h <= 0) {
            h = w * image.height() / image.width();
        }
        const double s = std::min({DocumentFile::kPictureWidth / w, 1.0, DocumentFile::kPictureHeight / h});
        format.setWidth(std::round(w * s) * layoutPerPoint);
        format.setHeight(std::round(h * s) * layoutPerPoint);
        cursor.setCharFormat(format);
        // The text's line spacing is for text: on a picture's line it would add
        // half the picture's height of blank. A little room above and below, as
        // in the Word file.
        QTextBlockFormat single = cursor.blockFormat();
        single.setLineHeight(0, QTextBlockFormat::SingleHeight);
        single.setTopMargin(std::max(single.topMargin(), 6.0));
        single.setBottomMargin(std::max(single.bottomMargin(), 3.0));
        cursor.setBlockFormat(single);
    }
}

// A block that holds pictures and nothing else.
bool isPictureBlock(const QTextBlock& block)
{
    bool picture = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().isImageFormat())
            picture = true;
        else if (!fragment.text().trimmed().isEmpty())
            return false;
    }
    return picture;
}

// The pages a block's lines fall on, in order.
QList<int> linePages(const Page& page, const QTextBlock& block, double pageHeight)
{
    QList<int> pages;
    const QTextLayout* layout = block.layout();
    if (!layout)
        return pages;
    const QRectF box = page.documentLayout()->blockBoundingRect(block);
    const double origin = box.top() - layout->boundingRect().top();
    for (int i = 0; i < layout->lineCount(); ++i)
        pages << int(std::floor((origin + layout->lineAt(i).y() + 0.5) / pageHeight));
    return pages;
}

void breakBefore(const QTextBlock& block)
{
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
}

// Splits `block` before its line `line` and starts the second part on a new
// page; the text runs on as one paragraph (a list item's second part is no
// new item, only indented like one).
void splitBefore(Page& page, const QTextBlock& block, int line)
{
    const QTextBlockFormat whole = block.blockFormat();
    QTextList* list = block.textList();
    QTextCursor cursor(&page);
    cursor.setPosition(block.position() + block.layout()->lineAt(line).textStart());
    cursor.insertBlock();
    QTextBlockFormat first = whole;
    first.setBottomMargin(0);
    QTextCursor(block).setBlockFormat(first);
    QTextBlockFormat rest = whole;
    rest.setTopMargin(0);
    rest.setTextIndent(0);
    rest.setPageBreakPolicy(whole.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    if (list) {
        list->remove(cursor.block());
        rest.setObjectIndex(-1);
        rest.setIndent(list->format().indent());
    }
    cursor.setBlockFormat(rest);
}

// Whether `block` keeps its last line on the page of `next`'s first: a
// heading keeps with what follows it, a picture with its one-line credit.
bool keepsWithNext(const QTextBlock& block, const QTextBlock& next)
{
    if (!next.isValid() || QTextCursor(block).currentTable())
        return false;
    if (block.blockFormat().headingLevel() > 0)
        return true;
    return isPictureBlock(block) && next.layout() && next.layout()->lineCount() == 1;
}

// Page breaks as a word processor makes them: a heading stays with what
// follows it, a picture with its one-line credit, and no paragraph leaves
// its first line alone at the foot of a page or its last line alone at the
// top of the next. Pictures are never cut: a picture's line that does not
// fit goes to the next page whole. Tables break between rows as they are.
void keepTogether(Page& page, double pageHeight)
{
    const auto first = [&](const QTextBlock& b) {
        const QList<int> pages = linePages(page, b, pageHeight);
        return pages.isEmpty() ? -1 : pages.first();
    };
    const auto last = [&](const QTextBlock& b) {
        const QList<int> pages = linePages(page, b, pageHeight);
        return pages.isEmpty() ? -1 : pages.last();
    };
    // Whether a block already begins a page: a break before it gains nothing.
    const auto startsPage = [&](const QTextBlock& b) {
        for (QTextBlock before = b.previous(); before.isValid(); before = before.previous())
            if (const int end = last(before); end >= 0)
                return end < first(b);
        return true;
    };
    // Moves `block` to the next page with the headings (or the picture) that keep with it.
    const auto moveDown = [&](QTextBlock block) {
        while (block.previous().isValid() && keepsWithNext(block.previous(), block))
            block = block.previous();
        if (startsPage(block))
            return false;
        breakBefore(block);
        return true;
    };

    // Each pass mends the first fault it meets and lays out again.
    for (int pass = 0; pass < 400; ++pass) {
        bool mended = false;
        for (QTextBlock block = page.begin(); block.isValid() && !mended; block = block.next()) {
            if (QTextCursor(block).currentTable())
                continue;
            const QList<int> pages = linePages(page, block, pageHeight);
            const int n = int(pages.size());
            if (n >= 2 && pages[0] < pages[1]) {
                // The first line alone at the foot of the page.
                mended = moveDown(block);
            } else if (n >= 3 && pages[n - 1] > pages[n - 2]) {
                // The last line alone at the top of the next page: it takes the
                // line before it along, or the whole paragraph when that is short.
                if (n >= 4) {
                    splitBefore(page, block, n - 2);
                    mended = true;
                } else {
                    mended = moveDown(block);
                }
            } else if (n >= 1 && keepsWithNext(block, block.next()) && first(block.next()) > pages.last()) {
                mended = moveDown(block);
            }
        }
        if (!mended)
            break;
    }
    // A paragraph across two pages becomes two blocks, one on each: Qt draws
    // the line before the first one a page shows (clipped away, but still
    // in the file's text), so a block on two pages would leave a copy of its
    // last line at the top of the next page.
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        if (QTextCursor(block).currentTable())
            continue;
        const QList<int> pages = linePages(page, block, pageHeight);
        for (int i = 1; i < pages.size(); ++i)
            if (pages[i] > pages[0]) {
                splitBefore(page, block, i);
                break;
            }
    }
}

void collectPictures(HtmlTree::Node* node, QList<HtmlTree::Node*>& found)
{
    for (HtmlTree::Node* n = HtmlTree::firstChild(node); n; n = HtmlTree::next(n)) {
        if (HtmlTree::name(n) == "img")
            found.append(n);
        else
            collectPictures(n, found);
    }
}

// HTML's block containers that Qt's reader does not know: it would run
// their content on inline, a figure's picture onto the end of the
// paragraph before it. They become divs.
void blockContainers(HtmlTree::Node* node)
{
    static const QSet<QString> containers = {"figure", "figcaption", "section", "article", "header",
                                             "footer", "main",       "aside",   "nav"};
    for (HtmlTree::Node* n = HtmlTree::firstChild(node); n;) {
        HtmlTree::Node* next = HtmlTree::next(n);
        blockContainers(n);
        if (containers.contains(HtmlTree::name(n))) {
            HtmlTree::wrap(n, "div");
            HtmlTree::unwrap(n);
        }
        n = next;
    }
}

// Pictures from data addresses become resources of `page` under names of
// their own; any other picture is taken out. Each picture then gets a block
// of its own: at 460 points wide none fits beside text, and Qt's reader
// would hang one that follows a block onto the end of that block.
void preparePictures(const HtmlTree& tree, Page& page)
{
    QList<HtmlTree::Node*> pictures;
    collectPictures(tree.root(), pictures);
    QList<HtmlTree::Node*> kept;
    for (HtmlTree::Node* img : pictures) {
        const auto picture = DataAddress::picture(HtmlTree::attribute(img, "src"));
        if (!picture) {
            HtmlTree::remove(img);
            continue;
        }
        const QString name = QString("nomlet-resim-%1").arg(kept.size() + 1);
        page.addResource(QTextDocument::ImageResource, QUrl(name), picture->image);
        HtmlTree::setAttribute(img, "src", name);
        kept.append(img);
    }
    for (HtmlTree::Node* img : kept)
        HtmlTree::wrap(img, "div");
}

// Qt's layout of tables inside tables takes time that grows exponentially
// with the depth (seconds at 16 levels, minutes at 24): deeper tables are
// flattened, their text joining the cell around them as in the Word file.
void flattenDeepTables(HtmlTree::Node* node, int tables)
{
    static const QSet<QString> structure = {"table", "thead", "tbody", "tfoot", "tr",
                                            "td",    "th",    "caption", "colgroup", "col"};
    for (HtmlTree::Node* n = HtmlTree::firstChild(node); n;) {
        HtmlTree::Node* next = HtmlTree::next(n);
        const QString name = HtmlTree::name(n);
        const int depth = tables + (name == "table" ? 1 : 0);
        if (depth > kMaxTableDepth && structure.contains(name)) {
            // Its children take its place and are visited from there.
            next = HtmlTree::firstChild(n) ? HtmlTree::firstChild(n) : next;
            HtmlTree::unwrap(n);
            n = next;
            continue;
        }
        flattenDeepTables(n, depth);
        n = next;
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
    // Repaired by the same forgiving parser as the Word writer, so that both
    // files read tag soup alike.
    const auto tree = HtmlTree::parse(QStringLiteral("<html><head><meta charset=\"utf-8\"><style>") + kStyle
                                      + "</style></head><body>" + content + "</body></html>");
    if (!tree)
        return Failure{QStringLiteral("İçerik okunamadı.")};
    Page document;
    blockContainers(tree->root());
    preparePictures(*tree, document);
    flattenDeepTables(tree->root(), 0);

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

        document.documentLayout()->setPaintDevice(&writer);
        document.setDocumentMargin(0);
        document.setPageSize(area);
        document.setHtml(tree->html());
        fitPictures(document, 96.0 / writer.logicalDpiX());
        keepTogether(document, area.height());

        QPainter painter;
        if (!painter.begin(&writer)) {
            document.documentLayout()->setPaintDevice(nullptr);
            return Failure{QStringLiteral("PDF oluşturulamadı.")};
        }
        const int pages = std::max(1, document.pageCount());
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -i * area.height());
            const QRectF sheet(0, i * area.height(), area.width(), area.height());
            painter.setClipRect(sheet);
            // Lines are picked a hair inside the page: a line moved to the next
            // page starts exactly on this page's edge and would be drawn here
            // too, clipped to a sliver or to nothing, yet still in the file.
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = sheet.adjusted(0, 0.5, 0, -0.5);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
        }
        painter.end();
        // The layout must not keep the writer, which ends here.
        document.documentLayout()->setPaintDevice(nullptr);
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
