/*
 * Paints the ring of format bubbles, the eat bubble and the caption, and turns drag events into a
 * highlighted bubble and a drop into a call of m_onPick. Drag moves go through bubbleAt into
 * setTargeted, which records a Swing per bubble; targetedAmount reads the swings back when
 * painting, so the event handlers draw nothing themselves. A bubble is known by its index into
 * m_model.targets, -1 means the eat bubble and an empty optional means no bubble. All timing comes
 * from elapsed(), the panel's own clock, and keepDrawing has to be called whenever a swing starts
 * so that frames keep coming.
 */
#include "convert/views/ConvertRingView.h"

#include "base/Lang.h"
#include "convert/RingLook.h"
#include "convert/Spring.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Used both for the swing's value in targetedAmount and for how long setTargeted asks for frames;
// the two must agree, or the drawing stops before the spring has settled.
constexpr double kHoverResponse = 0.22;
constexpr double kHoverDamping = 0.65;

// Cubic ease-out: fast at first, flat at the end, so 0.5 gives 0.875. The clamp lets callers pass
// times before the start or long after the end.
double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// Not clamped, so a spring's overshoot carries through to sizes: mix(1, 1.16, 1.1) is 1.176.
// Callers clamp where the result must stay in range, as for opacities.
double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Springs overshoot: colours stop at their ends.
QColor mixColor(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                            float(mix(a.blueF(), b.blueF(), t)), float(mix(a.alphaF(), b.alphaF(), t)));
}

// A soft shadow under a circle: rings of thin black, wider and fainter.
void circleShadow(QPainter& p, QPointF centre, double radius, double opacity, double blur, double down)
{
    p.setPen(Qt::NoPen);
    const int steps = 5;
    // With a blur of 10 the circles reach 5, 4, 3, 2 and 1 beyond the radius. Each has a fifth of
    // the opacity, and they add up where they overlap, so the shadow is darkest close to the
    // bubble.
    for (int i = steps; i >= 1; --i) {
        const double grow = blur * i / steps;
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(opacity / steps)));
        p.drawEllipse(centre + QPointF(0, down), radius + grow / 2, radius + grow / 2);
    }
}

// Files, offered as a copy. Only the drag's entry reads the list (files of
// this machine only): the pick works on the files the ring opened with, and
// a source asked for its data again at the drop may no longer answer.
bool takesDrop(const QMimeData* mime, Qt::DropActions actions, bool read)
{
    if (!mime || !mime->hasUrls() || !(actions & Qt::CopyAction))
        return false;
    if (!read)
        return true;
    const QList<QUrl> urls = mime->urls();
    // all_of is true for an empty list, hence the separate test for one.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

} // namespace

ConvertRingView::ConvertRingView(RingModel model, std::function<void(int)> onPick)
    : OverlayPanel(QSize(RingModel::kSide, RingModel::kSide))
    , m_model(std::move(model))
    , m_onPick(std::move(onPick))
{
    setAcceptDrops(true);
}

// The resting place, with the entrance left out; a negative index gives the panel's middle, where
// the eat bubble sits.
QPointF ConvertRingView::bubbleCentre(int index) const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    return index < 0 ? centre : centre + m_model.offset(index);
}

std::optional<int> ConvertRingView::bubbleAt(QPointF point) const
{
    // The model counts from the ring's middle, the event from the panel's top left corner. No time
    // is passed on, so the entrance animation plays no part in the hit test.
    return m_model.bubbleAt(point - QPointF(width() / 2.0, height() / 2.0));
}

void ConvertRingView::setTargeted(std::optional<int> bubble)
{
    // Drag moves arrive in quick succession over the same bubble; without this return each one
    // would restart its swing.
    if (bubble == m_targeted)
        return;
    auto swing = [this](int index, bool on) {
        Swing& s = m_swings[index];
        // The amount is read before `at` and `on` change, so a swing turned round halfway goes on
        // from where it stands: a bubble left at 0.6 shrinks from 0.6, not from 1. An entry just
        // created has from 0 and on false and so reads as 0.
        s.from = targetedAmount(index);
        s.at = elapsed();
        s.on = on;
    };
    if (m_targeted) {
        swing(*m_targeted, false);
        // Straight from one bubble to the next keeps the caption.
        const QString left = *m_targeted < 0 ? QString() : m_model.targets.at(*m_targeted).ext;
        if (m_hovering == left)
            m_hovering.reset();
    }
    m_targeted = bubble;
    if (bubble) {
        swing(*bubble, true);
        // An empty string stands for the eat bubble and an unset optional for no bubble at all;
        // the model's caption is given this difference.
        m_hovering = *bubble < 0 ? QString() : m_model.targets.at(*bubble).ext;
    }
    // The frame timer may have stopped since the entrance ended; this starts it again for as long
    // as the swing needs.
    keepDrawing(springSettles(kHoverResponse, kHoverDamping));
}

// How far a bubble is highlighted, 0 to 1, though the spring may pass either end for a moment. It
// is worked out from the clock at each call, so nothing has to be stepped between frames.
double ConvertRingView::targetedAmount(int bubble) const
{
    const auto it = m_swings.constFind(bubble);
    // A bubble the drag has not touched yet has no entry and counts as not highlighted.
    if (it == m_swings.constEnd())
        return 0;
    const double to = it->on ? 1 : 0;
    return mix(it->from, to, springValue(elapsed() - it->at, kHoverResponse, kHoverDamping));
}

void ConvertRingView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takesDrop(event->mimeData(), event->possibleActions(), true)) {
        event->ignore();
        return;
    }
    // Taken here so that moves over the panel arrive; only bubbles accept.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ConvertRingView::dragMoveEvent(QDragMoveEvent* event)
{
    const std::optional<int> bubble = bubbleAt(event->position());
    // Comes before the test below so that moving off a bubble, where the event is ignored, also
    // takes its highlight away.
    setTargeted(bubble);
    if (!bubble || !takesDrop(event->mimeData(), event->possibleActions(), false)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ConvertRingView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(std::nullopt);
    event->accept();
}

void ConvertRingView::dropEvent(QDropEvent* event)
{
    // Looked up afresh from the drop's own position, not taken from m_targeted.
    const std::optional<int> bubble = bubbleAt(event->position());
    if (!bubble || !takesDrop(event->mimeData(), event->possibleActions(), false)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    // The event is answered before the callback runs, so whatever the callback does to the ring
    // comes after the drag's source has its answer.
    event->accept();
    if (m_onPick)
        m_onPick(*bubble);
}

void ConvertRingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(alpha());
    const double t = elapsed();
    const QPointF centre(width() / 2.0, height() / 2.0);

    // Guide circle.
    const double guide = easeOut(t / 0.25);
    QPen dash(Draw::faded(Qt::white, 0.55 * guide), 1.5);
    // Qt measures dash patterns in pen widths; dividing by the 1.5 pen gives dashes of 3 and gaps
    // of 7 pixels.
    dash.setDashPattern({3 / 1.5, 7 / 1.5});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    const double r = RingModel::kRadius * mix(0.6, 1, guide);
    p.drawEllipse(centre, r, r);

    for (int i = 0; i < m_model.targets.size(); ++i) {
        // Each bubble starts 0.025 s after the one before, so the fifth sets off at 0.1 s. With
        // stillPictures they stand at their places from the first frame.
        const double appear = stillPictures ? 1 : springValue(t - 0.025 * i, 0.38, 0.72);
        paintFormatBubble(p, i, appear);
    }
    paintEatBubble(p, stillPictures ? 1 : springValue(t, 0.3, 0.7));
    // Starts after 0.1 s and is complete at 0.3 s; before that easeOut clamps the negative time to
    // 0.
    paintCaption(p, easeOut((t - 0.1) / 0.2));
}

void ConvertRingView::paintFormatBubble(QPainter& p, int index, double appear)
{
    const Converter::Target& target = m_model.targets.at(index);
    const double on = targetedAmount(index);
    const QColor accent = RingLook::accent(target.ext);
    // The offset is scaled by the entrance, so the bubble travels out from the middle while it
    // grows; an overshoot carries it briefly past its place.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_model.offset(index) * appear;
    const double scale = mix(0.2, 1, appear) * mix(1, 1.16, on);
    const double radius = RingModel::kFormatDiameter / 2 * scale;

    p.save();
    // setOpacity replaces the painter's opacity instead of multiplying it, so the panel's alpha
    // has to be included again. The clamp takes off the spring's overshoot.
    p.setOpacity(alpha() * std::clamp(appear, 0.0, 1.0));
    circleShadow(p, centre, radius, mix(0.18, 0.3, on), mix(5, 10, on), mix(2, 4, on));
    p.setBrush(mixColor(RingLook::paper(), accent, on));
    // The outline fades as the accent fills the bubble; the clamp keeps an overshoot above 1 from
    // giving a negative opacity.
    p.setPen(QPen(Draw::faded(accent, 0.35 * std::clamp(1 - on, 0.0, 1.0)), 2));
    p.drawEllipse(centre, radius, radius);

    p.translate(centre);
    // From here on positions and fonts are in the resting bubble's units, so noteLayout's result
    // holds at any scale.
    p.scale(scale, scale);
    const QColor symbolColour = mixColor(accent, Qt::white, on);
    const QColor labelColour = mixColor(RingLook::ink(), Qt::white, on);
    const QColor noteColour = mixColor(RingLook::soft(), Draw::faded(Qt::white, 0.85), on);
    const bool withNote = !target.note.isEmpty();
    const Note note = withNote ? noteLayout(target.note) : Note{};
    // Without a note the symbol (24) and the label (17) make a block of 41, which starting at -22
    // roughly centres.
    const double top = withNote ? note.top : -22;
    p.setPen(symbolColour);
    p.setFont(Draw::font(19, QFont::DemiBold));
    // In the tight layout the symbol and the label each give up a little room.
    const double squeeze = withNote ? (41 - note.above) / 2 : 0;
    p.drawText(QRectF(-37, top, 74, 24 - squeeze), Qt::AlignCenter, RingLook::glyph(RingLook::symbol(target.ext)));
    p.setPen(labelColour);
    p.setFont(Draw::font(13, QFont::Black));
    p.drawText(QRectF(-37, top + 24 - squeeze, 74, 17 - squeeze), Qt::AlignCenter, target.label);
    if (withNote) {
        p.setPen(noteColour);
        p.setFont(Draw::font(note.pixels, QFont::DemiBold));
        for (int i = 0; i < note.lines.size(); ++i)
            p.drawText(QRectF(-37, top + note.above + i * note.lineHeight, 74, note.lineHeight), Qt::AlignCenter,
                       note.lines.at(i));
    }
    p.restore();
}

// Tries layouts from the most to the least wanted and returns the first whose lines all stay
// inside the circle. The split is the middle loop and the font the inner one, so a single line at
// 7 pixels is preferred to two lines at 9, and the tighter room above comes only after all of
// these.
ConvertRingView::Note ConvertRingView::noteLayout(const QString& note)
{
    constexpr double radius = RingModel::kFormatDiameter / 2;
    // The two halves of a longer note, split at the space that leaves the
    // shorter second line (the circle narrows toward its foot); a note
    // without spaces (Chinese, Japanese) splits between characters.
    QList<QStringList> splits{{note}};
    QList<QStringList> pairs;
    for (qsizetype i = 1; i < note.size(); ++i) {
        const bool space = note.at(i) == QLatin1Char(' ');
        if (space || !note.contains(QLatin1Char(' ')))
            pairs.append({note.left(i).trimmed(), note.mid(i).trimmed()});
    }
    // Zero when the first line is two characters longer than the second. "one two three" gives 0
    // for "one two" / "three" and 8 for "one" / "two three", so the former is tried first. On a
    // tie the stable sort keeps the earlier split.
    const auto balance = [](const QStringList& pair) { return std::abs(pair[0].size() - pair[1].size() - 2); };
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const QStringList& a, const QStringList& b) { return balance(a) < balance(b); });
    splits += pairs;
    Note out;
    // The symbol and the label above the note: their usual room, then a
    // tighter one that leaves the note more of the circle's width.
    for (double above : {41.0, 36.0}) {
        for (const QStringList& lines : splits) {
            for (int pixels : {9, 8, 7}) {
                const QFontMetricsF metrics(Draw::font(pixels, QFont::DemiBold));
                const double lineHeight = std::ceil(metrics.height());
                // Centres symbol, label and note together on the bubble: 41 above and one line of
                // 12 give -27.
                const double top = -std::round((above + lines.size() * lineHeight) / 2);
                bool inside = true;
                for (int i = 0; i < lines.size() && inside; ++i) {
                    const double y0 = top + above + i * lineHeight, y1 = y0 + lineHeight;
                    // The circle is narrowest at the line's edge farther from the middle, so that
                    // edge decides. With a radius of 50 and an edge 30 away, half the chord is 40,
                    // and less kNoteRoom on both sides the text may be 72 wide. A line reaching
                    // past the circle gets 0 and cannot fit.
                    const double far = std::max(std::abs(y0), std::abs(y1));
                    const double half = far < radius ? std::sqrt(radius * radius - far * far) : 0;
                    inside = metrics.horizontalAdvance(lines.at(i)) / 2 + kNoteRoom <= half;
                }
                // Stored on failure too, so when nothing fits the caller still gets the last
                // layout tried, with `fits` false.
                out = {top, above, pixels, lines, lineHeight, inside};
                if (inside)
                    return out;
            }
        }
    }
    return out;
}

void ConvertRingView::paintEatBubble(QPainter& p, double appear)
{
    // The eat bubble keeps its swing under the key -1, in the same table as the format bubbles.
    const double on = targetedAmount(-1);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double scale = mix(0.5, 1, appear) * mix(1, 1.12, on);
    const double radius = RingModel::kEatDiameter / 2 * scale;

    p.save();
    p.setOpacity(alpha() * std::clamp(appear, 0.0, 1.0));
    circleShadow(p, centre, radius, 0.28, mix(6, 12, on), 3);
    // Follows the scaled radius, so the colours run from rim to rim at every size.
    QLinearGradient fill(centre - QPointF(0, radius), centre + QPointF(0, radius));
    fill.setColorAt(0, Palette::rgb(1.0, 0.58, 0.66));
    fill.setColorAt(1, Palette::tongue());
    p.setBrush(fill);
    p.setPen(QPen(Draw::faded(Qt::white, mix(0.5, 0.95, std::clamp(on, 0.0, 1.0))), mix(1.5, 3, on)));
    p.drawEllipse(centre, radius, radius);

    p.translate(centre);
    p.scale(scale, scale);
    p.setPen(Qt::white);
    p.setFont(Draw::font(18, QFont::Bold));
    p.drawText(QRectF(-49, -36, 98, 24), Qt::AlignCenter, RingLook::glyph(QStringLiteral("fork.knife")));
    p.setFont(Draw::font(18, QFont::Black));
    p.drawText(QRectF(-49, -13, 98, 24), Qt::AlignCenter, RingModel::eatTitle());
    p.setPen(Draw::faded(Qt::white, 0.85));
    p.setFont(Draw::font(9, QFont::DemiBold));
    p.drawText(QRectF(-49, 12, 98, 14), Qt::AlignCenter, m_model.eatNote());
    p.restore();
}

void ConvertRingView::paintCaption(QPainter& p, double appear)
{
    const QString text = caption();
    const QFont font = Draw::font(12, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 24, metrics.height() + 12);
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + QPointF(0, RingModel::kRadius + 54);
    QRectF box(centre - QPointF(size.width() / 2, size.height() / 2), size);
    // The panel's edges cut nothing: the caption stays inside them.
    if (box.bottom() > height() - 4)
        box.moveBottom(height() - 4);
    // The left edge is moved first, then the right edge is pulled in, which narrows the box. In a
    // panel 300 wide, a box of 344 ends up from 2 to 298.
    if (box.left() < 2)
        box.moveLeft(2);
    if (box.right() > width() - 2)
        box.setRight(width() - 2);

    p.save();
    p.setOpacity(alpha() * std::clamp(appear, 0.0, 1.0));
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f / 3));
        p.drawPath(Draw::capsule(box.translated(0, 2).adjusted(-i * 2, -i * 2, i * 2, i * 2)));
    }
    p.setBrush(RingLook::paper());
    p.drawPath(Draw::capsule(box));
    p.setPen(RingLook::ink());
    p.setFont(font);
    // The 24 is the padding added to the size above, so the text is shortened only when the box
    // was narrowed.
    p.drawText(box, Qt::AlignCenter, metrics.elidedText(text, Qt::ElideRight, box.width() - 24));
    p.restore();
}
