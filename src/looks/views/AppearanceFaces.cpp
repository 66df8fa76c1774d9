/*
 * Makes the painted pieces of the appearance page: the backdrop of the preview and the buttons for
 * colours, categories, options, tattoo spots and avatar slots. Each button is a PaintedButton with
 * a lambda that draws it. The lambdas hold copies of fixed things such as names and icons, but ask
 * callbacks for what can change, such as the selection, on each paint. A change of state therefore
 * needs a repaint and no new button. The pieces are created without a parent, so the caller has to
 * place them in a layout or widget.
 */
#include "looks/views/AppearanceFaces.h"

#include "looks/views/MiniMonster.h"
#include "looks/views/MonsterPreview.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/PaintedButton.h"
#include "ui/Symbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace AppearanceFaces {

namespace {

constexpr double kAreaHeight = 210;
constexpr double kAreaRadius = 16;

QPainterPath rounded(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The glow and the ground shadow behind the preview.
class PreviewArea : public QWidget {
public:
    PreviewArea(MonsterPreview* preview, std::function<Skin()> skin)
        : m_preview(preview)
        , m_skin(std::move(skin))
    {
        setFixedHeight(int(kAreaHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The preview becomes a child first and the front second, as later children lie on top.
        // The glow is painted by the parent and so ends up behind both.
        preview->setParent(this);
        m_front = new Front(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The monster stands on the bottom edge, centred across. With a width of 400 and a preview
        // 200 wide it starts at x = 100.
        m_preview->move((width() - m_preview->width()) / 2, height() - m_preview->height());
        m_front->setGeometry(rect());
        m_front->raise();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        QRadialGradient glow(area.center(), 190);
        // The glow keeps one tone for the first 10 of its 190 pixels and then runs out into
        // translucent black. The skin is asked for on each paint, so a new colour shows at the
        // next repaint.
        glow.setColorAt(10.0 / 190, Draw::faded(m_skin().body, 0.45));
        glow.setColorAt(1, Palette::rgb(0, 0, 0, 0.25));
        p.fillPath(rounded(area, kAreaRadius), glow);

        // A soft ellipse under the feet: its edge fades out over the blur.
        const QRectF shadow(area.center().x() - 60, area.bottom() - 18 - 9, 120, 18);
        // In object mode the gradient's coordinates run from 0 to 1 over the shape drawn, so a
        // round gradient is stretched into the ellipse.
        QRadialGradient soft(0.5, 0.5, 0.5);
        soft.setCoordinateMode(QGradient::ObjectMode);
        soft.setColorAt(0, Palette::rgb(0, 0, 0, 0.35));
        soft.setColorAt(0.6, Palette::rgb(0, 0, 0, 0.3));
        soft.setColorAt(1, Palette::rgb(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        // Growing by 6 on each side gives the fading edge its room: 120 × 18 becomes 132 × 30,
        // which still ends 3 pixels above the bottom of the area.
        p.drawEllipse(shadow.adjusted(-6, -6, 6, 6));
    }

private:
    // The skin's chip and the outline lie over the monster.
    class Front : public QWidget {
    public:
        explicit Front(PreviewArea* area)
            : QWidget(area)
            , m_area(area)
        {
            // The front covers the whole area, so without this it would take the mouse events
            // meant for the preview below.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const Skin skin = m_area->m_skin();
            const QFont font = Draw::font(11, QFont::DemiBold);
            const QFontMetricsF fm(font);
            const double chipH = std::ceil(fm.height()) + 10;
            // Left padding 10, dot 8, gap 6, text, right padding 10. The text therefore starts at
            // 24, the offset used when the name is drawn, and a text 40 wide gives a chip of 74.
            const double chipW = 10 + 8 + 6 + fm.horizontalAdvance(skin.name) + 10;
            const QRectF chip(10, height() - 10 - chipH, chipW, chipH);
            p.fillPath(Draw::capsule(chip), Palette::rgb(0, 0, 0, 0.3));
            p.setPen(Qt::NoPen);
            p.setBrush(skin.body);
            p.drawEllipse(QPointF(chip.left() + 10 + 4, chip.center().y()), 4, 4);
            p.setFont(font);
            p.setPen(Palette::ink());
            p.drawText(QRectF(chip.left() + 24, chip.top(), chipW - 24, chipH), Qt::AlignLeft | Qt::AlignVCenter,
                       skin.name);
            p.setPen(QPen(Palette::rgb(1, 1, 1, 0.06), 1));
            p.setBrush(Qt::NoBrush);
            // The inset of half a pixel keeps the outline, 1 wide, wholly inside the widget.
            p.drawPath(rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kAreaRadius));
        }

    private:
        PreviewArea* m_area;
    };

    MonsterPreview* m_preview;
    std::function<Skin()> m_skin;
    Front* m_front;
};

// A capsule with a text and an optional symbol before it, padded 10 × 6.
QSize chipSize(const QString& text, const QFont& font, double symbol)
{
    const QFontMetricsF fm(font);
    // The symbol brings its own gap of 5. A text 50 wide gives 70 without a symbol and 85 with one
    // of 10.
    const double w = 10 + (symbol > 0 ? symbol + 5 : 0) + fm.horizontalAdvance(text) + 10;
    return {int(std::ceil(w)), int(std::ceil(std::max(fm.height(), symbol))) + 12};
}

void paintChip(QPainter& p, const QRectF& box, const QString& icon, const QString& text, const QFont& font,
               bool selected, bool hover)
{
    QColor fill = selected ? Palette::tongue() : Palette::surface();
    // Hovering changes only an unselected chip; a selected one keeps its fill.
    if (hover && !selected)
        fill = Palette::rgb(1, 1, 1, 0.13);
    const QColor ink = selected ? Palette::bottom() : Palette::ink();
    p.fillPath(Draw::capsule(box), fill);
    double x = box.left() + 10;
    if (!icon.isEmpty()) {
        // The icon is drawn 10 wide with a gap of 5, so the size passed to chipSize has to be 10
        // when there is an icon and 0 when there is none. Otherwise the text would not fit its
        // chip.
        Symbol::paint(p, symbol(icon), QRectF(x, box.center().y() - 5, 10, 10), ink);
        x += 10 + 5;
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

// Builds the path of an icon in the Qt resources: "plus" gives ":/looks/symbols/plus.svg".
QString symbol(const QString& icon)
{
    return QStringLiteral(":/looks/symbols/%1.svg").arg(icon);
}

QWidget* previewArea(MonsterPreview* preview, std::function<Skin()> skin)
{
    return new PreviewArea(preview, std::move(skin));
}

PaintedButton* roundButton(const QString& icon, const QString& tooltip)
{
    auto* button = new PaintedButton(QSize(30, 30), [icon](QPainter& p, const QRectF& box, bool hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(hover ? Palette::rgb(1, 1, 1, 0.14) : Palette::surface());
        p.drawEllipse(box);
        // Half of 13 is 6.5, so the icon sits exactly in the middle of the circle.
        Symbol::paint(p, symbol(icon), QRectF(box.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), Palette::ink());
    });
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

PaintedButton* swatch(const Skin& skin, Selected selected)
{
    auto* button = new PaintedButton(QSize(44, 44), [skin, selected](QPainter& p, const QRectF& box, bool hover) {
        // The face is 36 wide and grows to 38 under the mouse. It grows from the centre, within
        // the fixed 44 of the button, so the neighbours do not move.
        const double grow = hover ? 1 : 0;
        const QRectF face(box.center() - QPointF(18 + grow, 18 + grow), QSizeF(36 + 2 * grow, 36 + 2 * grow));
        // A soft drop shadow 2 below.
        QRadialGradient shade(face.center() + QPointF(0, 2), 20);
        // The shade stays even up to 16 of its 20 pixels and then fades. Lying 2 lower, it reaches
        // 22 below the centre, just the edge of the button.
        shade.setColorAt(0.8, Palette::rgb(0, 0, 0, 0.3));
        shade.setColorAt(1, Palette::rgb(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawEllipse(face.center() + QPointF(0, 2), 20, 20);
        MiniMonster::paint(p, skin, face);
        if (selected()) {
            p.setPen(QPen(Palette::tongue(), 2.5));
            p.setBrush(Qt::NoBrush);
            // A pen of 2.5 spreads 1.25 to either side of its line, so a radius of 20.75 puts the
            // ring's outer edge at 22, flush with the button.
            p.drawEllipse(box.center(), 22 - 1.25, 22 - 1.25);
        }
    });
    button->setToolTip(skin.name);
    button->setAccessibleName(skin.name);
    button->setObjectName(QStringLiteral("skin:") + skin.id);
    return button;
}

PaintedButton* categoryChip(const QString& icon, const QString& title, Selected selected)
{
    const QFont font = Draw::font(11, QFont::DemiBold);
    auto* button = new PaintedButton(chipSize(title, font, 10), [=](QPainter& p, const QRectF& box, bool hover) {
        paintChip(p, box, icon, title, font, selected(), hover);
    });
    button->setAccessibleName(title);
    return button;
}

PaintedButton* spotChip(const QString& name, Selected selected)
{
    const QFont bold = Draw::font(11, QFont::Bold);
    const QFont medium = Draw::font(11, QFont::Medium);
    // The size is measured with the bold font although an unselected chip is drawn in medium. The
    // name thus fits in both states and the chip keeps its width when selected.
    auto* button = new PaintedButton(chipSize(name, bold, 0), [=](QPainter& p, const QRectF& box, bool hover) {
        const bool on = selected();
        paintChip(p, box, QString(), name, on ? bold : medium, on, hover);
    });
    button->setAccessibleName(name);
    return button;
}

PaintedButton* optionTile(const QString& name, Selected selected)
{
    const QFont probe = Draw::font(12);
    const int height = int(std::ceil(QFontMetricsF(probe).height())) + 20;
    auto* button = new PaintedButton(QSize(60, height), [=](QPainter& p, const QRectF& box, bool hover) {
        const bool on = selected();
        // The inset is half of the thicker pen of 1.5, so the selected outline is not cut off at
        // the edge of the tile.
        const QRectF shape = box.adjusted(0.75, 0.75, -0.75, -0.75);
        if (on) {
            p.fillPath(rounded(shape, 11), Draw::faded(Palette::tongue(), 0.22));
            p.setPen(QPen(Palette::tongue(), 1.5));
        } else {
            p.fillPath(rounded(shape, 11), Palette::rgb(1, 1, 1, hover ? 0.1 : 0.05));
            p.setPen(QPen(Palette::rgb(1, 1, 1, 0.06), 1));
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(shape, 11));
        // One line: shrinks to 80 % before it is cut.
        QFont font = Draw::font(12, on ? QFont::Bold : QFont::Medium);
        // Leaves 6 free on either side. A tile 60 wide has room for 48: a name of 53 is set at 10
        // pixels, while one of 100 would need 5, stops at the lower limit of 9 and is then
        // shortened with dots.
        const double room = box.width() - 12;
        const double natural = QFontMetricsF(font).horizontalAdvance(name);
        if (natural > room)
            font.setPixelSize(std::max(int(std::floor(12 * 0.8)), int(std::floor(12 * room / natural))));
        const QString shown = QFontMetricsF(font).elidedText(name, Qt::ElideRight, room);
        p.setFont(font);
        p.setPen(Palette::ink());
        p.drawText(box, Qt::AlignCenter, shown);
    });
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets the layout squeeze the tile below its 60 pixels; the tooltip still gives the full name
    // when the text is cut.
    button->setMinimumWidth(10);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

// `number` is painted as given, so the caller counts from 1. An empty result from `skin` marks a
// free slot, which shows a plus in place of the small monster.
PaintedButton* slotTile(int number, std::function<std::optional<Skin>()> skin, Selected current)
{
    auto* button = new PaintedButton(QSize(46, 46), [=](QPainter& p, const QRectF& box, bool hover) {
        const bool on = current();
        const QRectF shape = box.adjusted(0.75, 0.75, -0.75, -0.75);
        p.fillPath(rounded(shape, 12), on ? Draw::faded(Palette::tongue(), 0.22) : Palette::rgb(1, 1, 1, hover ? 0.1 : 0.05));
        p.setPen(on ? QPen(Palette::tongue(), 1.5) : QPen(Palette::rgb(1, 1, 1, 0.08), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(shape, 12));
        if (const std::optional<Skin> worn = skin())
            MiniMonster::paint(p, *worn, QRectF(box.center() - QPointF(15, 15), QSizeF(30, 30)));
        else
            Symbol::paint(p, symbol(QStringLiteral("plus")), QRectF(box.center() - QPointF(6.5, 6.5), QSizeF(13, 13)),
                          Palette::muted());
        p.setFont(Draw::font(8, QFont::Black));
        p.setPen(Palette::muted());
        p.drawText(QRectF(5, 4, 12, 10), Qt::AlignLeft | Qt::AlignTop, QString::number(number));
    });
    // Keeps a narrow layout from squeezing the tile, as the monster and the number are drawn at
    // fixed sizes.
    button->setMinimumSize(46, 46);
    return button;
}

} // namespace AppearanceFaces
