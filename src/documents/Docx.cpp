/*
 * Turns simple HTML into a Word document. The HTML is parsed into a tree, a Writer walks it and
 * appends WordprocessingML paragraphs and tables to one string, and pack() puts that string into a
 * package with the styles, numbering, relationships and pictures. Along the way the Writer also
 * gathers list numbers and image data, so its numbering and media are complete once the walk has
 * ended. The ids in the body have to match those written by the style, numbering and relationship
 * parts.
 */
#include "Docx.h"

#include "DataAddress.h"
#include "HtmlTree.h"
#include "OfficePackage.h"
#include "Slides.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kUnreadable = QStringLiteral("İçerik okunamadı.");
const QString kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

using Node = HtmlTree::Node;

QString esc(const QString& text)
{
    return Slides::xml(text);
}

// Formatting a run inherits from the elements around it.
struct Flags {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool mono = false;
    bool credit = false; // small grey italic of a photo credit, unless bold
};

// An empty string is blank. Without `lineBreaksToo` only spaces and tabs are passed over; with it,
// whatever QChar counts as space is, including no-break spaces.
bool blank(const QString& text, bool lineBreaksToo)
{
    for (const QChar c : text) {
        if (c == ' ' || c == '\t' || (lineBreaksToo && (c == '\n' || c == '\r' || c.isSpace())))
            continue;
        return false;
    }
    return true;
}

// Serves one document: picture and list numbers count on through the whole walk, and the lists in
// progress are remembered between nested calls.
class Writer {
public:
    QString body;

    // Loose text and inline elements are gathered in `pending` until a block element or the end
    // closes them into one paragraph. So "a<b>b</b><p>c</p>" gives two paragraphs, "ab" and "c".
    void blocks(const Node* container)
    {
        QString pending;
        const auto flush = [&] {
            // `pending` holds finished run XML, not plain text, so it is blank when no run came
            // out, as for a picture that was left out.
            if (!blank(pending, false))
                body += paragraph(pending);
            pending.clear();
        };
        for (Node* n = HtmlTree::firstChild(container); n; n = HtmlTree::next(n)) {
            if (HtmlTree::isText(n)) {
                // The white space that indents HTML source between blocks would otherwise become
                // paragraphs of its own.
                if (!blank(HtmlTree::text(n), true))
                    pending += runs(n, {});
                continue;
            }
            if (!HtmlTree::isElement(n))
                continue;
            const QString name = HtmlTree::name(n);
            if (HtmlTree::isInline(name)) {
                pending += runs(n, {});
                continue;
            }
            // The text before a block has to be written first, or it would end up after that block
            // in the document.
            flush();
            block(n, name);
        }
        flush();
    }

    // Call it after blocks(): `m_nums` is filled as ordered lists are met. The schema wants the
    // abstract definitions before the numbers that refer to them, hence the order of the parts.
    QString numbering() const
    {
        QString out = kDeclaration;
        out += "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
        const auto abstract = [](int id, const char* format, const QStringList& texts, const char* runProps) {
            QString a = QString("<w:abstractNum w:abstractNumId=\"%1\"><w:multiLevelType w:val=\"hybridMultilevel\"/>")
                            .arg(id);
            // Levels 0 to 2, indented by 360, 720 and 1080 twentieths of a point; list() keeps its
            // levels within these three.
            for (int level = 0; level < 3; ++level) {
                // Concatenated, not arg(): the level texts hold "%1.".
                a += "<w:lvl w:ilvl=\"" + QString::number(level) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\""
                     + format + "\"/><w:lvlText w:val=\"" + texts.at(level)
                     + "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" + QString::number(360 * (level + 1))
                     + "\" w:hanging=\"260\"/></w:pPr><w:rPr>" + runProps + "</w:rPr></w:lvl>";
            }
            return a + "</w:abstractNum>";
        };
        out += abstract(0, "bullet", {"•", "◦", "▪"}, "<w:color w:val=\"7A55EE\"/>");
        out += abstract(1, "decimal", {"%1.", "%2.", "%3."}, "<w:b/><w:color w:val=\"4B3BA8\"/>");
        out += "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
               "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>";
        out += m_nums;
        return out + "</w:numbering>";
    }

    // The order counts: pack() derives relationship ids from the positions in this list.
    const Docx::Media& media() const { return m_media; }

private:
    struct OpenList {
        bool ordered;
        int id;
    };
    Docx::Media m_media;
    // The lists around the current item, outermost first; their number gives the indent level.
    QList<OpenList> m_lists;
    // Numbers 1 and 2 are the fixed entries in numbering(), so ordered lists start at 3.
    int m_nextNum = 3;
    // The finished entries of the ordered lists, which numbering() appends after its fixed ones.
    QString m_nums;

    // `content` and `extra` go in as they are, so they must already be escaped XML. The style
    // comes before `extra` because the schema puts it first among paragraph properties.
    static QString paragraph(const QString& content, const QString& style = {}, const QString& extra = {})
    {
        QString props;
        if (!style.isEmpty())
            props = "<w:pStyle w:val=\"" + style + "\"/>";
        props += extra;
        QString p = "<w:p>";
        if (!props.isEmpty())
            p += "<w:pPr>" + props + "</w:pPr>";
        return p + content + "</w:p>";
    }

    // Headings, quotes and preformatted text pass their whole subtree to runs() and become one
    // paragraph each. A name not listed here counts as a plain container, and its children go back
    // through blocks().
    void block(const Node* n, const QString& name)
    {
        if (name == "h1")
            body += paragraph(runs(n, {}), "Heading1");
        else if (name == "h2")
            body += paragraph(runs(n, {}), "Heading2");
        else if (name == "h3" || name == "h4" || name == "h5" || name == "h6")
            body += paragraph(runs(n, {}), "Heading3");
        else if (name == "p" && HtmlTree::attribute(n, "class") == "nomlet-kaynak")
            credit(n);
        else if (name == "p")
            body += paragraph(runs(n, {}));
        else if (name == "blockquote")
            body += paragraph(runs(n, {}), "Quote");
        else if (name == "pre")
            body += paragraph(runs(n, {.mono = true}));
        else if (name == "img") {
            // An empty run means the picture was left out, and then its centred paragraph is left
            // out too.
            const QString run = picture(HtmlTree::attribute(n, "src"));
            if (!run.isEmpty())
                body += paragraph(run, {}, "<w:spacing w:before=\"120\" w:after=\"60\"/><w:jc w:val=\"center\"/>");
        } else if (name == "figcaption")
            credit(n);
        else if (name == "ul" || name == "ol")
            list(n, name == "ol");
        else if (name == "table")
            table(n);
        else if (name == "hr")
            body += paragraph({}, {},
                              "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"BBB4D9\"/></w:pBdr>");
        else if (name == "style" || name == "script" || name == "head" || name == "title" || name == "meta")
            return;
        else
            blocks(n);
    }

    // Reached both from a figcaption and from the paragraph class that package() puts in its
    // place.
    void credit(const Node* n)
    {
        body += paragraph(runs(n, {.italic = true, .credit = true}), {},
                          "<w:spacing w:after=\"200\"/><w:jc w:val=\"right\"/>");
    }

    static QString textRun(QString text, const Flags& f)
    {
        // A line break in HTML text is just white space; a real break comes from the br element in
        // runs().
        text.replace('\n', ' ');
        if (text.isEmpty())
            return {};
        // Run properties in the order the schema wants them.
        QString props;
        if (f.mono)
            props += "<w:rFonts w:ascii=\"Menlo\" w:hAnsi=\"Menlo\"/>";
        if (f.bold)
            props += "<w:b/>";
        if (f.italic)
            props += "<w:i/>";
        // Bold text inside a credit keeps the ordinary colour and size, and of the credit's look
        // only the italics remain.
        const bool grey = f.credit && !f.bold;
        if (grey)
            props += "<w:color w:val=\"8A84A3\"/>";
        // Sizes are in half-points: 16 is 8 points, 20 is 10. Grey is tested first, so code inside
        // a credit takes the credit's size.
        if (grey)
            props += "<w:sz w:val=\"16\"/>";
        else if (f.mono)
            props += "<w:sz w:val=\"20\"/>";
        if (f.underline)
            props += "<w:u w:val=\"single\"/>";
        QString run = "<w:r>";
        if (!props.isEmpty())
            run += "<w:rPr>" + props + "</w:rPr>";
        // Without the preserve attribute Word would drop spaces at the run's ends, and words on
        // either side of a format change would join.
        return run + "<w:t xml:space=\"preserve\">" + esc(text) + "</w:t></w:r>";
    }

    // Flattens a subtree into runs. `f` is passed by value, so a format holds for the element's
    // descendants and not for its siblings: "<b>a<i>b</i></b>c" gives bold, bold italic and plain.
    QString runs(const Node* n, Flags f)
    {
        if (HtmlTree::isText(n))
            return textRun(HtmlTree::text(n), f);
        if (!HtmlTree::isElement(n))
            return {};
        const QString name = HtmlTree::name(n);
        if (name == "br")
            return "<w:r><w:br/></w:r>";
        if (name == "img")
            return picture(HtmlTree::attribute(n, "src"));
        if (name == "b" || name == "strong" || name == "th")
            f.bold = true;
        else if (name == "i" || name == "em")
            f.italic = true;
        else if (name == "u")
            f.underline = true;
        else if (name == "code")
            f.mono = true;
        QString out;
        for (Node* c = HtmlTree::firstChild(n); c; c = HtmlTree::next(c))
            out += runs(c, f);
        return out;
    }

    // Stores the image data and returns the run that shows it, or an empty string when the picture
    // limit is reached or the source cannot be decoded. A picture left out uses up no number.
    QString picture(const QString& source)
    {
        if (m_media.items.size() >= Docx::kMaxPictures)
            return {};
        const auto decoded = Docx::decodeImage(source);
        if (!decoded)
            return {};
        // Counted from 1 and used for the file name, the drawing id and the relationship id: the
        // first picture is image1 and rIdImg1. pack() rebuilds the same ids from the list
        // positions.
        const int n = int(m_media.items.size()) + 1;
        const QString mediaName = QString("image%1.%2").arg(n).arg(decoded->extension);
        m_media.items.append({mediaName, decoded->data});

        // 9525 EMU per pixel is 914400 EMU per inch at 96 pixels per inch.
        double cx = decoded->width * 9525;
        double cy = decoded->height * 9525;
        // One factor for both sides keeps the proportions, and the 1.0 prevents enlarging. A
        // picture twice the allowed width and within the height is halved both ways.
        const double s = std::min({1.0, Docx::kMaxWidthEmu / cx, Docx::kMaxHeightEmu / cy});
        const qint64 w = qint64(cx * s);
        const qint64 h = qint64(cy * s);
        return QString("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                       "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"%3\" name=\"Görsel %3\"/>"
                       "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
                       "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                       "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"%4\"/><pic:cNvPicPr/></pic:nvPicPr>"
                       "<pic:blipFill><a:blip r:embed=\"rIdImg%3\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                       "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
                       "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                       "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
            .arg(w)
            .arg(h)
            .arg(n)
            .arg(mediaName);
    }

    // Goes down through the row groups but not into cells, so the rows of a nested table do not
    // get mixed into the outer one.
    static void collectRows(const Node* parent, QList<const Node*>& rows)
    {
        for (Node* c = HtmlTree::firstChild(parent); c; c = HtmlTree::next(c)) {
            const QString name = HtmlTree::name(c);
            if (name == "tr")
                rows.append(c);
            else if (name == "thead" || name == "tbody" || name == "tfoot")
                collectRows(c, rows);
        }
    }

    static QList<const Node*> cells(const Node* row)
    {
        QList<const Node*> out;
        for (Node* c = HtmlTree::firstChild(row); c; c = HtmlTree::next(c)) {
            const QString name = HtmlTree::name(c);
            if (name == "td" || name == "th")
                out.append(c);
        }
        return out;
    }

    // The widest row sets the number of columns. Cell contents go through runs(), so each cell
    // becomes a single paragraph.
    void table(const Node* n)
    {
        QList<const Node*> rows;
        collectRows(n, rows);
        QList<QList<const Node*>> grid;
        qsizetype columns = 0;
        for (const Node* r : rows) {
            grid.append(cells(r));
            columns = std::max(columns, grid.last().size());
        }
        // Word refuses a row without cells: a table of empty rows is left out.
        if (columns == 0)
            return;
        // Equal shares of 9000 twentieths of a point: three columns get 3000 each. The table's own
        // width is given as 5000 fiftieths of a percent, which is the full text width.
        const qint64 width = columns > 9000 ? 0 : 9000 / columns;

        QString t = "<w:tbl><w:tblPr><w:tblStyle w:val=\"NomletTable\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/>"
                    "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\"/></w:tblPr><w:tblGrid>";
        for (qsizetype k = 0; k < columns; ++k)
            t += QString("<w:gridCol w:w=\"%1\"/>").arg(width);
        t += "</w:tblGrid>";
        for (qsizetype r = 0; r < grid.size(); ++r) {
            const auto& row = grid.at(r);
            t += "<w:tr>";
            // A first row with at least one th is marked as a header, which Word repeats on each
            // page the table reaches.
            const bool header =
                std::any_of(row.begin(), row.end(), [](const Node* c) { return HtmlTree::name(c) == "th"; });
            if (r == 0 && header)
                t += "<w:trPr><w:tblHeader/></w:trPr>";
            for (qsizetype k = 0; k < columns; ++k) {
                // Rows shorter than the widest one are filled up with empty cells. Even these get
                // a paragraph, since Word does not accept a cell without one.
                const Node* cell = k < row.size() ? row.at(k) : nullptr;
                const bool th = cell && HtmlTree::name(cell) == "th";
                t += QString("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(width);
                if (th)
                    t += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"EEEAFB\"/>";
                t += "</w:tcPr>";
                // runs() of a th turns bold on by itself.
                t += paragraph(cell ? runs(cell, {}) : QString(), {}, "<w:spacing w:before=\"40\" w:after=\"40\"/>");
                t += "</w:tc>";
            }
            t += "</w:tr>";
        }
        t += "</w:tbl>";
        // The empty paragraph keeps two tables in a row apart; Word would otherwise join them into
        // one.
        body += t + paragraph({});
    }

    // Writes each item as one paragraph, followed by the lists nested in it, which call this
    // method again one level deeper.
    void list(const Node* n, bool ordered)
    {
        int id = 1;
        // Bulleted lists share number 1. An ordered list takes a number of its own with a restart
        // at 1; with a shared number, a second list after three items would begin at 4.
        if (ordered) {
            id = m_nextNum++;
            m_nums += QString("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/>"
                              "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/></w:lvlOverride></w:num>")
                          .arg(id);
        }
        // Read before this list is added, so an outermost list has level 0. A fourth level and
        // deeper stay at 2, the last one numbering() defines.
        const int level = int(std::min<qsizetype>(m_lists.size(), 2));
        m_lists.append({ordered, id});
        for (Node* li = HtmlTree::firstChild(n); li; li = HtmlTree::next(li)) {
            if (!HtmlTree::isElement(li) || HtmlTree::name(li) != "li")
                continue;
            QString text;
            QList<const Node*> nested;
            // Nested lists are set aside while the item's text is collected: text after a nested
            // list joins the item's paragraph and so appears before that list.
            for (Node* c = HtmlTree::firstChild(li); c; c = HtmlTree::next(c)) {
                const QString name = HtmlTree::name(c);
                if (name == "ul" || name == "ol")
                    nested.append(c);
                else
                    text += runs(c, {});
            }
            body += paragraph(text, "ListParagraph",
                              QString("<w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr>")
                                  .arg(level)
                                  .arg(id));
            for (const Node* inner : nested)
                list(inner, HtmlTree::name(inner) == "ol");
        }
        // Undoes the append above, so that the next list at this depth gets the same level again.
        m_lists.removeLast();
    }
};

// The style ids here are the ones block(), list() and table() refer to; renaming one means
// changing both places. Sizes are in half-points, so the body's 22 is 11 points, and a line value
// of 300 is 1.25 lines.
QString styles()
{
    const QString lang = esc(Slides::langTag());
    QString s = kDeclaration;
    s += "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:docDefaults><w:rPrDefault><w:rPr>"
         "<w:rFonts w:ascii=\"Helvetica Neue\" w:hAnsi=\"Helvetica Neue\" w:cs=\"Helvetica Neue\" "
         "w:eastAsia=\"Helvetica Neue\"/><w:color w:val=\"222222\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
         "<w:lang w:val=\""
         + lang
         + "\"/></w:rPr></w:rPrDefault>"
           "<w:pPrDefault><w:pPr><w:spacing w:after=\"140\" w:line=\"300\" w:lineRule=\"auto\"/></w:pPr>"
           "</w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
           "<w:qFormat/></w:style>";
    // Spacing is in twentieths of a point and `size` in half-points. The outline level counts from
    // 0, hence `level - 1`, and keepNext holds a heading on the page of the text after it.
    const auto heading = [](int level, const char* before, const char* after, const char* colour, int size) {
        return QString("<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\"><w:name w:val=\"heading %1\"/>"
                       "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
                       "<w:pPr><w:keepNext/><w:spacing w:before=\"%2\" w:after=\"%3\"/><w:outlineLvl w:val=\"%4\"/></w:pPr>"
                       "<w:rPr><w:b/><w:color w:val=\"%5\"/><w:sz w:val=\"%6\"/><w:szCs w:val=\"%6\"/></w:rPr></w:style>")
            .arg(level)
            .arg(before, after)
            .arg(level - 1)
            .arg(colour)
            .arg(size);
    };
    // 48, 32 and 26 half-points are 24, 16 and 13 points, the same sizes as in the PDF's style
    // sheet.
    s += heading(1, "0", "200", "2D2257", 48);
    s += heading(2, "320", "120", "4B3BA8", 32);
    s += heading(3, "240", "80", "333333", 26);
    s += "<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/>"
         "<w:basedOn w:val=\"Normal\"/><w:qFormat/><w:pPr><w:spacing w:after=\"60\"/><w:ind w:left=\"360\"/></w:pPr>"
         "</w:style>"
         "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn w:val=\"Normal\"/>"
         "<w:qFormat/><w:pPr><w:pBdr><w:left w:val=\"single\" w:sz=\"18\" w:space=\"10\" w:color=\"7A55EE\"/></w:pBdr>"
         "<w:ind w:left=\"300\"/></w:pPr><w:rPr><w:i/><w:color w:val=\"4B3BA8\"/></w:rPr></w:style>"
         "<w:style w:type=\"table\" w:styleId=\"NomletTable\"><w:name w:val=\"Nomlet Table\"/><w:tblPr><w:tblBorders>";
    // The schema fixes this order of the sides.
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        s += QString("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"BBB4D9\"/>").arg(side);
    s += "</w:tblBorders><w:tblCellMar><w:left w:w=\"110\" w:type=\"dxa\"/><w:right w:w=\"110\" w:type=\"dxa\"/>"
         "</w:tblCellMar></w:tblPr></w:style></w:styles>";
    return s;
}

// `body` must be finished XML. The section properties have to be the last child of w:body; they
// set A4 in twentieths of a point, with margins of 1300, which is 65 points.
QString document(const QString& body)
{
    return kDeclaration
           + QStringLiteral(
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>")
           + body
           + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1300\" w:right=\"1300\" "
             "w:bottom=\"1300\" w:left=\"1300\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr>"
             "</w:body></w:document>";
}

// Each part needs a content type, and the parts the document uses need a relationship as well; a
// picture missing from either would keep Word from showing it.
OfficePackage pack(const QString& body, const QString& numbering, const Docx::Media& media)
{
    // Compares the ends of the media names, which picture() builds from the extension
    // decodeImage() chose.
    const auto hasExt = [&](const char* ext) {
        return std::any_of(media.items.begin(), media.items.end(),
                           [&](const auto& item) { return item.first.endsWith(QLatin1String(ext)); });
    };
    QString types = kDeclaration;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    if (hasExt(".jpeg"))
        types += "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>";
    if (hasExt(".png"))
        types += "<Default Extension=\"png\" ContentType=\"image/png\"/>";
    types += "<Override PartName=\"/word/document.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
             "<Override PartName=\"/word/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
             "<Override PartName=\"/word/numbering.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
             "</Types>";

    const QString relsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QString typeNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QString rootRels = kDeclaration + "<Relationships xmlns=\"" + relsNs + "\"><Relationship Id=\"rId1\" Type=\""
                             + typeNs + "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    QString docRels = kDeclaration + "<Relationships xmlns=\"" + relsNs + "\">" + "<Relationship Id=\"rId1\" Type=\""
                      + typeNs + "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId2\" Type=\"" + typeNs
                      + "numbering\" Target=\"numbering.xml\"/>";
    // `i + 1` has to equal the number picture() gave the same item, or the body would point at the
    // wrong image.
    for (qsizetype i = 0; i < media.items.size(); ++i)
        docRels += QString("<Relationship Id=\"rIdImg%1\" Type=\"%2image\" Target=\"media/%3\"/>")
                       .arg(i + 1)
                       .arg(typeNs, media.items.at(i).first);
    docRels += "</Relationships>";

    OfficePackage package;
    package.add("[Content_Types].xml", types.toUtf8());
    package.add("_rels/.rels", rootRels.toUtf8());
    package.add("word/_rels/document.xml.rels", docRels.toUtf8());
    package.add("word/document.xml", document(body).toUtf8());
    package.add("word/styles.xml", styles().toUtf8());
    package.add("word/numbering.xml", numbering.toUtf8());
    // The relationship targets are relative to word/, so "media/image1.png" there is
    // "word/media/image1.png" here.
    for (const auto& [name, data] : media.items)
        package.add("word/media/" + name, data);
    return package;
}

} // namespace

Result<OfficePackage> Docx::package(const QString& html)
{
    // The replacements work on the text before parsing and match these exact spellings; a tag with
    // other attributes passes through unchanged and is handled by its name in block().
    QString prepared = html;
    // The stock-photo figures: the caption becomes a credit line.
    prepared.replace("<figcaption>", "<p class=\"nomlet-kaynak\">")
        .replace("</figcaption>", "</p>")
        .replace("<figure class=\"nomlet-foto\">", "<div>")
        .replace("</figure>", "</div>");
    const auto tree =
        HtmlTree::parse("<html><head><meta charset=\"utf-8\"></head><body>" + prepared + "</body></html>");
    if (!tree)
        return Failure{kUnreadable};
    // Falls back to the root when the parser yields no body element.
    const Node* container = tree->child("body");
    if (!container)
        container = tree->root();

    Writer writer;
    writer.blocks(container);
    // HTML with nothing to show still gives a document with one empty paragraph.
    if (writer.body.isEmpty())
        writer.body = "<w:p></w:p>";
    // Numbering and media are read here because blocks() has filled them by now.
    return pack(writer.body, writer.numbering(), writer.media());
}

// A failure to build the package is passed on with its own message, before anything is written.
Result<QString> Docx::write(const QString& html, const QString& folder, const QString& stem)
{
    const Result<OfficePackage> made = package(html);
    if (!made)
        return Failure{made.error()};
    return made.value().write(folder, stem, "docx");
}

std::optional<Docx::Picture> Docx::decodeImage(const QString& source)
{
    // Word takes PNG and JPEG only; the head says which.
    const qsizetype comma = source.indexOf(',');
    // Without a comma indexOf() gives -1 and left() then returns the whole string, so the format
    // is looked for in all of it.
    const QString head = source.left(comma).toLower();
    QString extension;
    // Both spellings of JPEG end up as "jpeg", the one pack() declares a content type for.
    if (head.contains("png"))
        extension = "png";
    else if (head.contains("jpeg") || head.contains("jpg"))
        extension = "jpeg";
    else
        return std::nullopt;
    const auto decoded = DataAddress::picture(source);
    if (!decoded)
        return std::nullopt;
    // Width and height are the decoded image's pixels, which picture() converts to EMU.
    return Picture{decoded->data, extension, double(decoded->image.width()), double(decoded->image.height())};
}
