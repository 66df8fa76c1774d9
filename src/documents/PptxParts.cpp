/*
 * Produces the XML parts of a presentation package as UTF-8 bytes, put together from strings and a
 * few shape helpers of SlideXml. Nothing here touches a file or keeps state between calls beyond
 * two constant parts built once; the caller decides the path each result is stored under. The
 * parts refer to one another by relationship id and by numbered file name, so a function that
 * writes an id and the one that lists that id must change together. Slide counts passed in include
 * the cover, which is slide 1. Lengths are in EMU, 914400 to the inch.
 */
#include "PptxParts.h"

#include "SlideText.h"
#include "SlideXml.h"
#include "Slides.h"

#include <QDateTime>

using namespace SlideXml;

namespace {

// Prefix for the short type names in Relationship: "slide" becomes the full type address by
// joining the two, so the trailing slash is needed.
const QString kOfficeRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kPresentationML = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");

// Puts the XML declaration in front and encodes as UTF-8. Bodies passed in must not carry a
// declaration of their own.
QByteArray part(const QString& body)
{
    return (QLatin1String(kDeclaration) + body).toUtf8();
}

QString namespaces()
{
    return QLatin1String(kNamespaces);
}

// bg1 = lt1, tx1 = dk1, bg2 = lt2, tx2 = dk2, the rest to themselves.
QString colourMap()
{
    return QStringLiteral("<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
                          "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
                          "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>");
}

// Index 1001 means the first entry of the theme's bgFillStyleLst, whose phClr is filled with the
// colour given here. bg1 goes through the colour map to lt1, which themeXML sets to FFFFFF, so the
// background is white.
QString backgroundReference()
{
    return QStringLiteral("<p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>");
}

// `size` is in hundredths of a point, so 4400 is 44 pt. `font` may be a theme reference: +mj-lt is
// the major Latin font and +mn-lt the minor one, both defined in themeXML.
QString defaultRun(int size, const QString& font)
{
    return QStringLiteral("<a:lvl1pPr><a:defRPr sz=\"%1\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
                          "<a:latin typeface=\"%2\"/></a:defRPr></a:lvl1pPr>")
        .arg(size)
        .arg(font);
}

// Leaves the p:sp element open on purpose: the caller adds a text body if the shape has one and
// then closes it. `locks` and `kind` are pasted in as ready-made attributes.
QString placeholder(int id, const QString& name, const QString& locks, const QString& kind, const Box& box)
{
    // The three strings are filled in one pass as %2 to %4, then each single arg() takes the
    // lowest marker left, so the box values must follow in the order x, y, width, height. A marker
    // such as %5 inside one of the strings would be taken for one of these.
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr><a:spLocks %3/></p:cNvSpPr>"
                          "<p:nvPr><p:ph %4/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"%5\" y=\"%6\"/>"
                          "<a:ext cx=\"%7\" cy=\"%8\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
                          "</p:spPr>")
        .arg(id)
        .arg(name, locks, kind)
        .arg(box.x)
        .arg(box.y)
        .arg(box.width)
        .arg(box.height);
}

// The notes page's shape tree: the slide picture and the notes.
QString placeholders(const std::optional<QString>& notes)
{
    // Without a value, as for the notes master, the body gets one empty paragraph. With one,
    // split() keeps empty pieces, so a blank line stays as an empty paragraph: "a\n\nb" gives
    // three.
    QString paragraphs;
    if (notes) {
        for (const QString& line : notes->split(u'\n'))
            paragraphs += "<a:p><a:r><a:rPr lang=\"" + Slides::langTag() + "\" sz=\"1400\" dirty=\"0\"/><a:t>"
                          + Slides::xml(line) + "</a:t></a:r></a:p>";
    } else {
        paragraphs = emptyParagraph();
    }
    // Boxes are placed on the 6858000 by 9144000 notes page that presentation() declares. The
    // slide picture is centred (381000 + 6096000 + 381000 = 6858000) and has the slide's 16:9
    // shape; it takes no text, so it is closed at once. The notes box below carries type body and
    // idx 1 on both the master and the pages, which is how a page's notes find their master
    // placeholder.
    return "<p:spTree>" + treeStart()
           + placeholder(2, QStringLiteral("Slayt görüntüsü"), "noGrp=\"1\" noRot=\"1\" noChangeAspect=\"1\"",
                         "type=\"sldImg\"", {381000, 685800, 6096000, 3429000})
           + "</p:sp>"
           + placeholder(3, QStringLiteral("Notlar"), "noGrp=\"1\"", "type=\"body\" idx=\"1\"",
                         {685800, 4343400, 5486400, 4114800})
           + "<p:txBody><a:bodyPr/><a:lstStyle/>" + paragraphs + "</p:txBody></p:sp></p:spTree>";
}

// Takes six hex digits without a leading #, as the fixed colours in themeXML are written.
QString srgb(const QString& colour)
{
    return "<a:srgbClr val=\"" + colour + "\"/>";
}

} // namespace

// The common writer of every .rels part here. Ids must be unique within one list, and targets are
// relative to the folder of the part that owns the list, hence the "../" in the lists of masters,
// layouts and slides.
QByteArray PptxParts::relationships(const QList<Relationship>& list)
{
    QString body = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const Relationship& r : list) {
        // Core properties are defined by the packaging standard and not by the office one, so this
        // type has a different prefix from the rest.
        const QString type = r.type == "core-properties"
                                 ? "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"
                                 : kOfficeRelationships + r.type;
        body += "<Relationship Id=\"" + r.id + "\" Type=\"" + type + "\" Target=\"" + r.target + "\"/>";
    }
    return part(body + "</Relationships>");
}

QByteArray PptxParts::packageRelationships()
{
    // These belong to the package itself, so the targets start at its root.
    return relationships({{"rId1", "officeDocument", "ppt/presentation.xml"},
                          {"rId2", "core-properties", "docProps/core.xml"},
                          {"rId3", "extended-properties", "docProps/app.xml"}});
}

QByteArray PptxParts::core(const QString& title)
{
    // Read once so that created and modified are the same moment. A UTC time in ISO form ends in
    // Z, which fits the W3CDTF type declared below.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    return part("<cp:coreProperties "
                "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>"
                + Slides::xml(title) + "</dc:title><dc:creator>Nomlet</dc:creator>"
                + "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:created>"
                + "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:modified></cp:coreProperties>");
}

QByteArray PptxParts::app(int slideCount)
{
    return part(QStringLiteral("<Properties "
                               "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                               "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                               "<Application>Nomlet</Application><Slides>%1</Slides></Properties>")
                    .arg(slideCount));
}

QByteArray PptxParts::presentation(int slideCount)
{
    // Slide ids have to be 256 or more, so the first slide gets 255 + 1. Relationship ids start
    // one later than the slide number because rId1 is the master: slide 3 has id 258 and rId4.
    QString slides;
    for (int n = 1; n <= slideCount; ++n)
        slides += QStringLiteral("<p:sldId id=\"%1\" r:id=\"rId%2\"/>").arg(255 + n).arg(n + 1);
    // The schema fixes the order of these children: masters, notes master, slides, then the two
    // sizes. The master's id is 2147483648, the lowest allowed, and the layout in master() takes
    // the next one since the two kinds share a range. The notes master is rId slideCount + 6, the
    // id given to it in presentationRelationships(). The slide size is 13.333 by 7.5 inches.
    return part("<p:presentation " + namespaces()
                + " saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
                  "</p:sldMasterIdLst>"
                + QStringLiteral("<p:notesMasterIdLst><p:notesMasterId r:id=\"rId%1\"/></p:notesMasterIdLst>")
                      .arg(slideCount + 6)
                + "<p:sldIdLst>" + slides
                + "</p:sldIdLst><p:sldSz cx=\"12192000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"
                  "<p:defaultTextStyle><a:defPPr><a:defRPr lang=\""
                + Slides::langTag() + "\"/></a:defPPr></p:defaultTextStyle></p:presentation>");
}

// The counterpart of presentation(): the ids written there are resolved here, so both must number
// in the same way.
QByteArray PptxParts::presentationRelationships(int slideCount)
{
    QList<Relationship> list{{"rId1", "slideMaster", "slideMasters/slideMaster1.xml"}};
    for (int n = 1; n <= slideCount; ++n)
        list.append({QStringLiteral("rId%1").arg(n + 1), "slide", QStringLiteral("slides/slide%1.xml").arg(n)});
    // Slides use rId2 up to rId(slideCount + 1), so the fixed parts begin at k = 2. With three
    // slides the slides are rId2 to rId4, presProps is rId5 and the notes master rId9.
    const auto id = [slideCount](int k) { return QStringLiteral("rId%1").arg(slideCount + k); };
    list.append({{id(2), "presProps", "presProps.xml"},
                 {id(3), "viewProps", "viewProps.xml"},
                 {id(4), "theme", "theme/theme1.xml"},
                 {id(5), "tableStyles", "tableStyles.xml"},
                 {id(6), "notesMaster", "notesMasters/notesMaster1.xml"}});
    return relationships(list);
}

QByteArray PptxParts::presProps()
{
    return part("<p:presentationPr " + namespaces() + "/>");
}

QByteArray PptxParts::viewProps()
{
    return part("<p:viewPr " + namespaces() + "><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>");
}

QByteArray PptxParts::tableStyles()
{
    // The list holds no style of its own and only names the default one by its id.
    return part("<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>");
}

QByteArray PptxParts::master()
{
    // Nothing in this part depends on the deck, so it is built on the first call and shared by
    // later ones. The layout is referred to as rId1, which masterRelationships() must keep
    // pointing at slideLayout1.xml.
    static const QByteArray kMaster = part(
        "<p:sldMaster " + namespaces() + "><p:cSld>" + backgroundReference() + "<p:spTree>" + treeStart()
        + "</p:spTree></p:cSld>" + colourMap()
        + "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst><p:txStyles>"
          "<p:titleStyle>"
        + defaultRun(4400, "+mj-lt") + "</p:titleStyle><p:bodyStyle>" + defaultRun(2400, "+mn-lt")
        + "</p:bodyStyle><p:otherStyle>" + defaultRun(1800, "+mn-lt") + "</p:otherStyle></p:txStyles></p:sldMaster>");
    return kMaster;
}

QByteArray PptxParts::masterRelationships()
{
    return relationships({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"},
                          {"rId2", "theme", "../theme/theme1.xml"}});
}

QByteArray PptxParts::layout()
{
    // A blank layout that takes over the master's colour map. It is the only layout, and every
    // slide's rId1 leads to it.
    static const QByteArray kLayout =
        part("<p:sldLayout " + namespaces() + " type=\"blank\" preserve=\"1\"><p:cSld name=\"Boş\"><p:spTree>"
             + treeStart() + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>");
    return kLayout;
}

QByteArray PptxParts::layoutRelationships()
{
    return relationships({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}});
}

QByteArray PptxParts::themeXML(const Slides::Theme& theme)
{
    // The schema wants these twelve slots in exactly this order. Six come from the deck's theme,
    // with its accent used for both accent1 and hlink; the other six are the same in every deck.
    // lt1 stays white whatever the theme, and backgroundReference() rests on that.
    const QString colours[][2] = {
        {"dk1", theme.ink},        {"lt1", "FFFFFF"},        {"dk2", theme.dark},      {"lt2", theme.light},
        {"accent1", theme.accent}, {"accent2", theme.soft},  {"accent3", "A5A5A5"},    {"accent4", "FFC000"},
        {"accent5", "5B9BD5"},     {"accent6", "70AD47"},    {"hlink", theme.accent},  {"folHlink", "954F72"},
    };
    QString scheme;
    for (const auto& colour : colours)
        scheme += "<a:" + colour[0] + ">" + srgb(colour[1]) + "</a:" + colour[0] + ">";
    const QString fonts = "<a:latin typeface=\"Helvetica Neue\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
    // phClr stands for the colour of whichever shape uses the style, so one fill serves all the
    // lists below.
    const QString fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
    // Each list of the format scheme must have at least three entries, which is why the same fill
    // and effect are repeated below. The line widths are 0.5, 1 and 1.5 pt, at 12700 EMU to the
    // point.
    QString lines;
    for (int width : {6350, 12700, 19050})
        lines += QStringLiteral("<a:ln w=\"%1\">").arg(width) + fill + "</a:ln>";
    const QString effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
    return part("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Nomlet\">"
                "<a:themeElements><a:clrScheme name=\"Nomlet\">"
                + scheme + "</a:clrScheme><a:fontScheme name=\"Nomlet\"><a:majorFont>" + fonts
                + "</a:majorFont><a:minorFont>" + fonts + "</a:minorFont></a:fontScheme><a:fmtScheme name=\"Nomlet\">"
                + "<a:fillStyleLst>" + fill + fill + fill + "</a:fillStyleLst><a:lnStyleLst>" + lines
                + "</a:lnStyleLst><a:effectStyleLst>" + effect + effect + effect
                + "</a:effectStyleLst><a:bgFillStyleLst>" + fill + fill + fill
                + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/>"
                  "</a:theme>");
}

QByteArray PptxParts::notesMaster()
{
    // Has the same two placeholders as a notes page, with an empty body. It needs its own colour
    // map because it does not inherit the slide master's.
    return part("<p:notesMaster " + namespaces() + "><p:cSld>" + backgroundReference() + placeholders(std::nullopt)
                + "</p:cSld>" + colourMap() + "<p:notesStyle>" + defaultRun(1400, "+mn-lt")
                + "</p:notesStyle></p:notesMaster>");
}

QByteArray PptxParts::notesMasterRelationships()
{
    // A master needs a theme part of its own, so this points at theme2.xml even though the writer
    // stores the same bytes in both.
    return relationships({{"rId1", "theme", "../theme/theme2.xml"}});
}

QByteArray PptxParts::notesPage(const QString& notes)
{
    return part("<p:notes " + namespaces() + "><p:cSld>" + placeholders(notes)
                + "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:notes>");
}

QByteArray PptxParts::notesPageRelationships(int slide)
{
    // The link back to the slide goes by the slide's number in the deck, cover included. The
    // slide's own list has to name this notes page in return, which slideRels() does.
    return relationships({{"rId1", "notesMaster", "../notesMasters/notesMaster1.xml"},
                          {"rId2", "slide", QStringLiteral("../slides/slide%1.xml").arg(slide)}});
}

// The ids are fixed by role: rId1 the layout, rId2 the picture, rId3 the notes. A missing one
// leaves a gap, so a slide with notes but no picture has rId1 and rId3; closing the gap would
// break slide XML that names its picture rId2.
QByteArray PptxParts::slideRels(const QString& image, std::optional<int> notes)
{
    QList<Relationship> list{{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}};
    if (!image.isEmpty())
        list.append({"rId2", "image", "../media/" + image});
    if (notes)
        list.append({"rId3", "notesSlide", QStringLiteral("../notesSlides/notesSlide%1.xml").arg(*notes)});
    return relationships(list);
}

// Each part has to have a type, either by its extension or by an Override with its name. Parts of
// the package that are added, renamed or dropped need the same change here.
QByteArray PptxParts::contentTypes(int slideCount, const QList<int>& notesPages, bool pictures)
{
    QString body = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The extension must match the "image1.jpeg" style of name that the writer gives pictures.
    if (pictures)
        body += "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>";
    // Part names are absolute here and start with a slash, while the paths given by the calls
    // below and by the writer have none.
    const auto override = [&body](const QString& name, const QString& type) {
        body += "<Override PartName=\"/" + name + "\" ContentType=\"" + type + "\"/>";
    };
    const QString theme = QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml");
    override("ppt/presentation.xml", kPresentationML + "presentation.main+xml");
    override("ppt/slideMasters/slideMaster1.xml", kPresentationML + "slideMaster+xml");
    override("ppt/slideLayouts/slideLayout1.xml", kPresentationML + "slideLayout+xml");
    override("ppt/theme/theme1.xml", theme);
    override("ppt/presProps.xml", kPresentationML + "presProps+xml");
    override("ppt/viewProps.xml", kPresentationML + "viewProps+xml");
    override("ppt/tableStyles.xml", kPresentationML + "tableStyles+xml");
    override("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    override("docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    for (int n = 1; n <= slideCount; ++n)
        override(QStringLiteral("ppt/slides/slide%1.xml").arg(n), kPresentationML + "slide+xml");
    override("ppt/notesMasters/notesMaster1.xml", kPresentationML + "notesMaster+xml");
    override("ppt/theme/theme2.xml", theme);
    // The numbers are those of the slides with notes and may have gaps: notes on slides 2 and 4
    // give notesSlide2 and notesSlide4.
    for (int n : notesPages)
        override(QStringLiteral("ppt/notesSlides/notesSlide%1.xml").arg(n), kPresentationML + "notesSlide+xml");
    return part(body + "</Types>");
}

QByteArray PptxParts::coverXML(const QString& title, const QString& subtitle, const Slides::Theme& theme,
                            std::optional<QSizeF> photo, const QString& credit)
{
    // The whole slide, the same size as sldSz in presentation().
    const Box page{0, 0, 12192000, 6858000};
    QString shapes;
    // An empty size counts as no photo, so crop16x9 is given positive sides only. Shapes added
    // later are drawn on top, so the picture comes first, then the veil, then the texts.
    if (photo && photo->width() > 0 && photo->height() > 0) {
        shapes += picture(20, QStringLiteral("Kapak fotoğrafı"), page, crop16x9(photo->width(), photo->height()));
        shapes += veil(21, page, {{0, theme.dark, 35000}, {100000, theme.dark, 88000}});
        // Sits inside the photo branch, so a credit is never shown without its picture. Ids 20 to
        // 22 keep clear of 2, 3 and 4 below, which stay the same with or without a photo.
        if (!credit.isEmpty())
            shapes += textBox(22, QStringLiteral("Fotoğraf sahibi"), {914400, 6400800, 10363200, 228600}, "t",
                              paragraph(Align::Right, run(credit, 900, false, "FFFFFF")));
    }
    // The parts are stacked with fixed gaps: the bar ends at 2377440, the title box runs from
    // 2560320 to 4389120 and the subtitle box starts at 4480560. The text boxes leave one inch
    // free at either side (914400 + 10363200 + 914400 = 12192000).
    shapes += filledShape(2, {914400, 2286000, 1097280, 91440}, theme.accent);
    shapes += textBox(3, QStringLiteral("Başlık"), {914400, 2560320, 10363200, 1828800}, "t",
                      paragraph(Align::Plain, run(title, Slides::titleSize(title, 5400), true, "FFFFFF")));
    if (!subtitle.isEmpty())
        shapes += textBox(4, QStringLiteral("Alt başlık"), {914400, 4480560, 10363200, 914400}, "t",
                          paragraph(Align::Plain, run(subtitle, 2400, false, theme.soft)));
    // Does not go through part() as the other parts do: the text from slideXML is encoded as it
    // is.
    return slideXML(theme.dark, shapes).toUtf8();
}
