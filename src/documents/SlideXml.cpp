/*
 * Builds the markup of a slide as plain strings, from the inside out. A text becomes a run, runs
 * become paragraphs, paragraphs go into shapes, and slideXML wraps the joined shapes with the
 * background and namespaces. Free text is escaped once, in run, and shape names in textBox and
 * picture; colours, anchors, presets, crops and finished paragraphs go in as they stand, so
 * callers must pass valid values. Nothing is kept between calls, so the caller chooses the shape
 * ids.
 */
#include "SlideXml.h"

#include "Slides.h"

#include <cmath>

namespace {

QString offsetAndExtent(const SlideXml::Box& box)
{
    return QStringLiteral("<a:xfrm><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>")
        .arg(box.x)
        .arg(box.y)
        .arg(box.width)
        .arg(box.height);
}

QString geometry(const QString& preset)
{
    return "<a:prstGeom prst=\"" + preset + "\"><a:avLst/></a:prstGeom>";
}

QString solid(const QString& colour)
{
    return "<a:solidFill><a:srgbClr val=\"" + colour + "\"/></a:solidFill>";
}

// The margin is used twice, the second time negated as the indent, so the bullet hangs at the left
// edge and wrapped lines align with the text: 342900 EMU is 27 pt. The schema fixes the order of
// children: spacing, bullet colour, bullet font, bullet character.
QString bulletParagraph(int margin, int spaceBefore, const QString& bulletColour, const QString& run)
{
    QString colour;
    // Without a bullet colour the element is left out, and the bullet takes the colour of the text
    // after it.
    if (!bulletColour.isEmpty())
        colour = "<a:buClr><a:srgbClr val=\"" + bulletColour + "\"/></a:buClr>";
    return QStringLiteral("<a:p><a:pPr marL=\"%1\" indent=\"-%1\"><a:spcBef><a:spcPts val=\"%2\"/></a:spcBef>")
               .arg(margin)
               .arg(spaceBefore)
           + colour + QStringLiteral("<a:buFont typeface=\"Arial\"/><a:buChar char=\"•\"/></a:pPr>") + run + "</a:p>";
}

} // namespace

QString SlideXml::run(const QString& text, int size, bool bold, const QString& colour)
{
    // Only the tag, size and weight pass through arg; the text is appended afterwards, so a "%1"
    // typed in it stays as it is.
    return QStringLiteral("<a:r><a:rPr lang=\"%1\" sz=\"%2\" b=\"%3\" dirty=\"0\">")
               .arg(Slides::langTag())
               .arg(size)
               .arg(bold ? 1 : 0)
           + solid(colour)
           + QStringLiteral("<a:latin typeface=\"Helvetica Neue\"/><a:cs typeface=\"Helvetica Neue\"/></a:rPr><a:t>")
           + Slides::xml(text) + "</a:t></a:r>";
}

QString SlideXml::paragraph(Align align, const QString& runs)
{
    // Indexed by the value of Align, so the entries must stay in the order of that enum.
    static const char* const kOpenings[] = {"", "<a:pPr algn=\"l\"/>", "<a:pPr algn=\"ctr\"/>", "<a:pPr algn=\"r\"/>"};
    return "<a:p>" + QLatin1String(kOpenings[int(align)]) + runs + "</a:p>";
}

QString SlideXml::emptyParagraph()
{
    // A text body needs at least one paragraph, so this stands in where there is no text.
    return "<a:p><a:endParaRPr lang=\"" + Slides::langTag() + "\"/></a:p>";
}

QString SlideXml::spacedLeftParagraph(const QString& runs)
{
    return "<a:p><a:pPr algn=\"l\"><a:spcBef><a:spcPts val=\"900\"/></a:spcBef></a:pPr>" + runs + "</a:p>";
}

QString SlideXml::compactBullet(const QString& text, const QString& colour)
{
    return bulletParagraph(285750, 900, {}, run(text, 1900, false, colour));
}

QString SlideXml::accentBullet(const QString& text, int size, const QString& ink, const QString& accent)
{
    return bulletParagraph(342900, 1200, accent, run(text, size, false, ink));
}

QString SlideXml::spacedParagraphs(const QStringList& texts, const QString& colour)
{
    QString out;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The space goes before each paragraph but the first, so the block starts flush with the
        // top of its box. An empty list gives an empty string.
        const QString spacing = i == 0 ? QString() : QStringLiteral("<a:spcBef><a:spcPts val=\"600\"/></a:spcBef>");
        out += "<a:p><a:pPr algn=\"l\">" + spacing + "</a:pPr>" + run(texts.at(i), 2200, false, colour) + "</a:p>";
    }
    return out;
}

QString SlideXml::shapeName(int id)
{
    return QStringLiteral("Şekil %1").arg(id);
}

QString SlideXml::textBox(int id, const QString& name, const Box& box, const QString& anchor, const QString& paragraphs)
{
    // The paragraphs are markup already; escaping them here would print their tags as text.
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"").arg(id) + Slides::xml(name)
           + "\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>" + offsetAndExtent(box) + geometry("rect")
           + "<a:noFill/></p:spPr><p:txBody><a:bodyPr wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" "
             "anchor=\""
           + anchor + "\"><a:normAutofit/></a:bodyPr><a:lstStyle/>" + paragraphs + "</p:txBody></p:sp>";
}

QString SlideXml::filledShape(int id, const Box& box, const QString& colour, const QString& preset,
                              const QString& paragraph)
{
    // Without a paragraph the shape gets no text body at all, which the schema allows for a shape.
    QString text;
    if (!paragraph.isEmpty())
        text = "<p:txBody><a:bodyPr wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" anchor=\"ctr\"/>"
               "<a:lstStyle/>"
               + paragraph + "</p:txBody>";
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"").arg(id) + shapeName(id)
           + "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>" + offsetAndExtent(box) + geometry(preset) + solid(colour)
           + "<a:ln><a:noFill/></a:ln></p:spPr>" + text + "</p:sp>";
}

QString SlideXml::picture(int id, const QString& name, const Box& box, const QString& crop)
{
    // The source rectangle must stand between the blip and the stretch; an empty crop leaves it
    // out and the whole picture fills the box.
    const QString source = crop.isEmpty() ? QString() : "<a:srcRect " + crop + "/>";
    return QStringLiteral("<p:pic><p:nvPicPr><p:cNvPr id=\"%1\" name=\"").arg(id) + Slides::xml(name)
           + "\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>"
             "<p:blipFill><a:blip r:embed=\"rId2\"/>"
           + source + "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" + offsetAndExtent(box)
           + geometry("rect") + "<a:noFill/><a:ln><a:noFill/></a:ln></p:spPr></p:pic>";
}

QString SlideXml::crop16x9(double width, double height)
{
    const double wide = 16.0 / 9.0;
    // A height below 1 counts as 1, so a zero height cannot divide by zero.
    const double r = width / std::max(height, 1.0);
    if (r > wide) {
        // Half of the surplus width goes from each side. A 2000 × 1000 picture has r = 2, keeps
        // 8/9 of its width and loses 5555 (5.555 %) left and right; the fraction is cut off.
        const qint64 cut = qint64((1 - wide / r) * 0.5 * 100000);
        return QStringLiteral("l=\"%1\" r=\"%1\"").arg(cut);
    }
    if (r < wide) {
        // The same for a picture that is too tall: 1000 × 700 has r = 1.4286, keeps 80.36 % of its
        // height and loses 9821 at top and bottom.
        const qint64 cut = qint64((1 - r / wide) * 0.5 * 100000);
        return QStringLiteral("t=\"%1\" b=\"%1\"").arg(cut);
    }
    return {};
}

QString SlideXml::veil(int id, const Box& box, const QList<Stop>& stops)
{
    QString list;
    for (const Stop& stop : stops)
        list += QStringLiteral("<a:gs pos=\"%1\"><a:srgbClr val=\"%2\"><a:alpha val=\"%3\"/></a:srgbClr></a:gs>")
                    .arg(stop.position)
                    .arg(stop.colour)
                    .arg(stop.alpha);
    // The angle counts in 60000ths of a degree, so 5400000 is 90 degrees, which runs the gradient
    // downwards.
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"Perde\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>"
                          "<p:spPr>")
               .arg(id)
           + offsetAndExtent(box) + geometry("rect") + "<a:gradFill rotWithShape=\"1\"><a:gsLst>" + list
           + "</a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill><a:ln><a:noFill/></a:ln></p:spPr></p:sp>";
}

QString SlideXml::treeStart()
{
    // The group takes id 1, so the shapes of a slide must start at a higher one.
    return QStringLiteral("<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                          "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
                          "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>");
}

QString SlideXml::slideXML(const QString& background, const QString& shapes)
{
    // The prefixes a, r and p used in every fragment are declared only on this root element. Later
    // shapes cover earlier ones.
    return QLatin1String(kDeclaration) + "<p:sld " + QLatin1String(kNamespaces) + "><p:cSld><p:bg><p:bgPr>"
           + solid(background) + "<a:effectLst/></p:bgPr></p:bg><p:spTree>" + treeStart() + shapes + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
}
