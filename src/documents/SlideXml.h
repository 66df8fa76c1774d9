#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The shape and text forms every slide of a written presentation is drawn
// with (PresentationML and DrawingML), all positions and sizes in EMU and
// font sizes in hundredths of a point. Texts are escaped here.
namespace SlideXml {

inline constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The DrawingML, relationships and PresentationML namespaces as "a", "r", "p".
inline constexpr const char* kNamespaces =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

struct Box {
    qint64 x = 0;
    qint64 y = 0;
    qint64 width = 0;
    qint64 height = 0;
};

// One run of text: the language tag, size, bold, colour, Helvetica Neue.
QString run(const QString& text, int size, bool bold, const QString& colour);

enum class Align { Plain, Left, Centre, Right };
// A paragraph holding `runs`, opened plain or with an empty-element
// alignment.
QString paragraph(Align align, const QString& runs);
// A paragraph holding only the language tag.
QString emptyParagraph();
// A left paragraph with 9 pt space before it.
QString spacedLeftParagraph(const QString& runs);

// "•" bullets: the compact form (19 pt in `colour`) and the accent form
// (`size` in `ink`, the bullet in `accent`).
QString compactBullet(const QString& text, const QString& colour);
QString accentBullet(const QString& text, int size, const QString& ink, const QString& accent);
// Paragraphs with 6 pt between them, 22 pt in `colour`.
QString spacedParagraphs(const QStringList& texts, const QString& colour);

// The bullet paragraphs of `texts` in `form`; one empty paragraph without
// texts.
template <typename Form>
QString paragraphs(const QStringList& texts, Form form)
{
    if (texts.isEmpty())
        return emptyParagraph();
    QString out;
    for (const QString& text : texts)
        out += form(text);
    return out;
}

// A text box: no fill, no insets, wrapped, shrunk to fit.
QString textBox(int id, const QString& name, const Box& box, const QString& anchor, const QString& paragraphs);
// A filled shape without line; with a non-empty `paragraph` it carries
// that text centred in it.
QString filledShape(int id, const Box& box, const QString& colour, const QString& geometry = QStringLiteral("rect"),
                    const QString& paragraph = {});
// "Şekil 4" for id 4.
QString shapeName(int id);

// A picture from the slide's "rId2", aspect ratio locked, optionally
// cropped by `crop` (the attributes of its source rectangle).
QString picture(int id, const QString& name, const Box& box, const QString& crop = {});
// The attributes that crop a w × h picture to 16:9 from both sides,
// in thousandths of a percent; empty when it is 16:9 already.
QString crop16x9(double width, double height);

struct Stop {
    int position;
    QString colour;
    int alpha;
};
// A rectangle without line filled with a top-to-bottom gradient.
QString veil(int id, const Box& box, const QList<Stop>& stops);

// The start of a shape tree: the group's own properties, all zero.
QString treeStart();

// A slide part: the solid background and the shapes, drawn in order.
QString slideXML(const QString& background, const QString& shapes);

} // namespace SlideXml
