/*
 * Shows short texts in a painted speech window above another widget. say() cuts the text into
 * pages, sizes and places the window for the first one and starts the hide timer; when that timer
 * runs out, timeUp() brings the next page or hides. A second timer runs while the bubble is shown
 * and moves the window after its anchor. Measuring, paging and painting share one font and one
 * text width, so a window sized by the measurement fits what is drawn. The shown flag and the
 * generation number tell delayed work whether it still concerns the bubble on screen.
 */
#include "mascot/views/Bubble.h"

#include "platform/MainThread.h"
#include "platform/views/Overlay.h"

#include "platform/views/ShapedWindow.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QColor kTextColor = QColor::fromRgbF(0.16f, 0.09f, 0.31f);

// The entrance spring (mass 1, stiffness 260, damping 19) as progress 0..1.
qreal springProgress(qreal t01)
{
    // The damping ratio must stay below 1, or the second root is taken of a negative number. Here
    // w0 is about 16.1, zeta 0.59 and wd 13.0. The curve passes 1 on its way, peaks near 1.10
    // after about 0.24 s and ends about 0.001 from 1.
    constexpr double k = 260, c = 19, settle = 0.73;
    const double w0 = std::sqrt(k);
    const double zeta = c / (2 * w0);
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    // The entrance lasts 730 ms, so this turns the share of the run into real seconds.
    const double t = t01 * settle;
    return 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
}

QTextOption centred()
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lines of `text` wrapped at the text width, at most four.
struct Lines {
    // A QTextLine only points into the QTextLayout that made it, so that layout must outlive these
    // lines.
    std::vector<QTextLine> lines;
    double width = 0;
    double height = 0;
};

Lines layOut(QTextLayout& layout)
{
    Lines out;
    layout.setTextOption(centred());
    layout.beginLayout();
    double y = 0;
    // Text beyond the last line that fits is left out, so a caller that must show everything cuts
    // it with pages() first.
    while (int(out.lines.size()) < Bubble::kMaxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the next createLine: it decides how much text this line
        // takes and so where the next one starts.
        line.setLineWidth(Bubble::kTextWidth);
        if (y + line.height() > Bubble::kTextHeight)
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The natural width is the text's own, not the 290 the line was given, so a short text
        // gets a narrow bubble.
        out.width = std::max(out.width, line.naturalTextWidth());
        out.lines.push_back(line);
    }
    layout.endLayout();
    out.height = y;
    return out;
}

} // namespace

// Paints the bubble: body, tail, text. Scale and opacity are painted here so
// that the pop works without a compositor.
class Bubble::Box : public QWidget {
public:
    Box()
    {
        Overlay::prepare(this, true);
        m_enter.setDuration(730);
        m_enter.setStartValue(0.0);
        m_enter.setEndValue(1.0);
        connect(&m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = v.toDouble();
            // Full after 180 of the 730 ms: at 90 ms this is 0.5, and the easing below makes it
            // 0.75.
            m_opacity = std::min(1.0, t * 730 / 180);
            m_opacity = 1 - (1 - m_opacity) * (1 - m_opacity); // ease-out over the first 0.18 s
            const double p = springProgress(t);
            // Progress goes a little past 1, so the scale swells to about 1.04 before it settles
            // at 1.
            m_scale = 0.6 + 0.4 * p;
            m_dy = 2 * (1 - p);
            update();
        });
        m_leave.setDuration(220);
        m_leave.setStartValue(0.0);
        m_leave.setEndValue(1.0);
        m_leave.setEasingCurve(QEasingCurve::InQuad);
        connect(&m_leave, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = v.toDouble();
            // t is already eased (the square of the elapsed share), so the opacity reaches zero at
            // t = 0.91, about 210 ms into the 220.
            m_opacity = m_leaveFrom.opacity * (1 - std::min(1.0, t * 220 / 200));
            m_scale = m_leaveFrom.scale + (0.9 - m_leaveFrom.scale) * t;
            m_dy = m_leaveFrom.dy + (-9 - m_leaveFrom.dy) * t;
            update();
        });
        m_fade.setDuration(150);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_fadeIn = v.toDouble();
            update();
        });
    }

    std::function<void()> onClick;
    QString text;
    QString oldText;
    double m_opacity = 0, m_scale = 1, m_dy = 0, m_fadeIn = 1;
    // Where a leave starts from: a bubble hidden halfway through its entrance shrinks from the
    // look it has then, without a jump.
    struct { double opacity = 1, scale = 1, dy = 0; } m_leaveFrom;
    QVariantAnimation m_enter, m_leave, m_fade;

    void enter()
    {
        // The leave and the fade write the same values as are set here, so they stop first.
        // m_fadeIn at 1 also keeps the old page out of the picture.
        m_leave.stop();
        m_fade.stop();
        m_fadeIn = 1;
        m_enter.stop();
        m_opacity = 0;
        m_scale = 0.6;
        m_dy = 2;
        m_enter.start();
    }
    void leave()
    {
        m_enter.stop();
        m_leaveFrom = {m_opacity, m_scale, m_dy};
        m_leave.start();
    }
    void crossFade(const QString& previous)
    {
        oldText = previous;
        m_fadeIn = 0;
        m_fade.stop();
        m_fade.start();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (onClick)
            onClick();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double P = width(), Q = height(), midX = P / 2;
        // Grows from and shrinks toward the bottom centre.
        p.translate(midX, Q + m_dy);
        // With the two translations around it, the point (midX, Q) lands on (midX, Q + m_dy) at
        // any scale.
        p.scale(m_scale, m_scale);
        p.translate(-midX, -Q);
        p.setOpacity(m_opacity);

        if (m_pathsFor != size())
            makePaths();
        // A soft shadow 2 px below: the shape blurred by stacking offsets.
        p.setPen(Qt::NoPen);
        // Eight rings of alpha 7 add up to about 0.2 where all of them overlap and thin out toward
        // the rim.
        p.setBrush(QColor(0, 0, 0, int(0.22 * 255 / 8.0)));
        for (const QPainterPath& ring : m_shadow)
            p.drawPath(ring);
        p.setBrush(Qt::white);
        p.drawPath(m_shape);

        // The insets match the margins: 28 on both sides makes 56, 22 above and 32 below makes 54.
        // A text fitted to 120 × 40 gives a window of 176 × 94, and this rectangle is 120 × 40
        // again.
        const QRectF label(28, 22, P - 56, Q - 54);
        drawText(p, oldText, label, 1 - m_fadeIn);
        drawText(p, text, label, m_fadeIn);
    }

private:
    // The outline and its shadow for this size: joining paths takes tens of
    // milliseconds, too long to repeat in every paint of a bubble that
    // follows a dragged monster.
    void makePaths()
    {
        const double P = width(), Q = height(), midX = P / 2;
        QPainterPath body;
        // The body ends at Q - 20 and the tail starts at Q - 21: this pixel of overlap lets the
        // union join them into one outline.
        body.addRoundedRect(QRectF(10, 10, P - 20, Q - 30), 18, 18);
        QPainterPath tail;
        tail.moveTo(midX - 10, Q - 21);
        tail.cubicTo(midX - 4, Q - 20, midX - 1, Q - 13, midX, Q - 10.5);
        tail.cubicTo(midX + 1, Q - 13, midX + 4, Q - 20, midX + 10, Q - 21);
        tail.closeSubpath();
        m_shape = body.united(tail);
        m_shadow.clear();
        const QPainterPath below = m_shape.translated(0, 2);
        // A stroke of width r reaches r / 2 outward, so the rings stand out from 4 px down to 0.5
        // px.
        for (int r = 8; r >= 1; r -= 1) {
            QPainterPathStroker stroker;
            stroker.setWidth(r);
            stroker.setJoinStyle(Qt::RoundJoin);
            m_shadow.push_back(stroker.createStroke(below).united(below));
        }
        m_pathsFor = size();
    }

    // Starts as an invalid size, so the first paint finds a difference and builds the paths.
    QSize m_pathsFor;
    QPainterPath m_shape;
    std::vector<QPainterPath> m_shadow;

    void drawText(QPainter& p, const QString& s, const QRectF& r, double alpha)
    {
        if (s.isEmpty() || alpha <= 0)
            return;
        QTextLayout layout(s, Bubble::font());
        const Lines lines = layOut(layout);
        p.save();
        // setOpacity replaces the value, so the bubble's own opacity has to be multiplied in.
        p.setOpacity(p.opacity() * alpha);
        p.setPen(kTextColor);
        // During a cross-fade the label already has the new page's size; the clip holds a larger
        // old page to it.
        p.setClipRect(r.adjusted(-2, -2, 2, 2));
        // Lines are laid out in the full text width; centre them in the label.
        for (const QTextLine& line : lines.lines)
            line.draw(&p, QPointF(r.x() + (r.width() - Bubble::kTextWidth) / 2.0, r.y()));
        p.restore();
    }
};

Bubble::Bubble(QObject* parent)
    : QObject(parent)
    , m_box(new Box)
{
    m_hideTimer.setParent(this);
    m_hideTimer.setObjectName(QStringLiteral("hideTimer"));
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &Bubble::timeUp);
    m_followTimer.setInterval(1000 / 30);
    connect(&m_followTimer, &QTimer::timeout, this, &Bubble::follow);
    m_box->resize(10, 10);
}

Bubble::~Bubble()
{
    // The window was made without a parent widget, so nothing else deletes it.
    delete m_box;
}

QString Bubble::text() const
{
    return m_said;
}

QString Bubble::page() const
{
    return m_box->text;
}

QWidget* Bubble::window() const
{
    return m_box;
}

QFont Bubble::font()
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize Bubble::fittedTextSize(const QString& text)
{
    QTextLayout layout(text, font());
    const Lines lines = layOut(layout);
    // Rounded up: 120.3 cut to 120 would make the label narrower than its text.
    return QSize(int(std::ceil(lines.width)), int(std::ceil(lines.height)));
}

QStringList Bubble::pages(const QString& text)
{
    QTextLayout layout(text, font());
    layout.setTextOption(centred());
    layout.beginLayout();
    QList<std::pair<int, int>> lines; // start and end of each line
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kTextWidth);
        lines.append({line.textStart(), line.textStart() + line.textLength()});
    }
    layout.endLayout();
    // A short or empty text comes back as it is. The list is never empty, which say() relies on
    // when it takes the first page unchecked.
    if (lines.size() <= kMaxLines)
        return {text};
    QStringList out;
    for (qsizetype first = 0; first < lines.size(); first += kMaxLines) {
        // Nine lines give the pages 0 to 3, 4 to 7 and 8: the last page takes what is left.
        const qsizetype last = std::min<qsizetype>(first + kMaxLines, lines.size()) - 1;
        const QString page = text.mid(lines[first].first, lines[last].second - lines[first].first).trimmed();
        if (!page.isEmpty())
            out.append(page);
    }
    return out.isEmpty() ? QStringList{text} : out;
}

double Bubble::showingSeconds(const QString& text, double seconds)
{
    return seconds * double(pages(text).size());
}

QPoint Bubble::place(const QRect& anchor, QSize size, const std::optional<QRect>& visible, const QRect& clear)
{
    const double a = anchor.x(), top = anchor.y(), w = anchor.width(), h = anchor.height();
    // Centred over the anchor; the bottom edge 0.1 × its height + 10 below its
    // top, so that the tail reaches down over the monster.
    double x = a + w / 2 - size.width() / 2.0;
    // For a 176 × 94 bubble and a 200 × 200 anchor at (500, 400): x = 500 + 100 - 88 = 512 and y =
    // 400 + 20 + 10 - 94 = 336.
    double y = top + 0.1 * h + 10 - size.height();
    if (visible) {
        // The left limit is applied last, so a bubble wider than the area starts at its left edge.
        x = std::max<double>(visible->x(), std::min<double>(x, visible->x() + visible->width() - size.width()));
        y = std::max<double>(y, visible->y());
    }
    return beside(QRect(QPoint(qRound(x), qRound(y)), size), visible, clear);
}

QPoint Bubble::beside(const QRect& box, const std::optional<QRect>& visible, const QRect& clear)
{
    const QPoint origin = box.topLeft();
    const QSize size = box.size();
    if (clear.isEmpty() || !box.intersects(clear))
        return origin;
    constexpr int gap = 4;
    const int left = clear.left() - gap - size.width();
    // QRect::right() is the last column inside, hence the + 1. With `clear` 300 wide from x = 600
    // this gives 904, while a box 176 wide would go to 420 on the left.
    const int right = clear.right() + 1 + gap;
    const int up = clear.top() - gap - size.height();
    if (!visible || left >= visible->left())
        return {left, origin.y()};
    if (right + size.width() <= visible->right() + 1)
        return {right, origin.y()};
    if (up >= visible->top())
        return {origin.x(), up};
    // No side has room: the bubble stays where it is and covers the area.
    return origin;
}

QRect Bubble::room(const QRect& anchor, const std::optional<QRect>& visible)
{
    const QSize largest(kTextWidth + kMarginWidth,
                        kMaxLines * QFontMetrics(font()).lineSpacing() + kMarginHeight);
    // No area to keep clear of is passed: the result is where the bubble would stand before
    // stepping aside.
    return {place(anchor, largest, visible), largest};
}

QPoint Bubble::placeFor(QSize size) const
{
    // m_anchor is used unchecked here; the callers test it first. If its centre lies on no screen,
    // the place is not limited to a visible area.
    const QRect frame = m_anchor->frameGeometry();
    std::optional<QRect> visible;
    if (QScreen* screen = QGuiApplication::screenAt(frame.center()))
        visible = screen->availableGeometry();
    return place(frame, size, visible, m_clear ? m_clear() : QRect());
}

void Bubble::keepClearOf(std::function<QRect()> area)
{
    m_clear = std::move(area);
}

void Bubble::say(const QString& text, QWidget* above, double seconds, std::function<void()> action)
{
    m_hideTimer.stop();
    // Tells a hide still waiting out its delay that a newer text has taken over.
    ++m_generation;
    const QString previous = m_box->text;
    m_said = text;
    // A text too long for four lines is said in pages: none of it is lost.
    m_nextPages = pages(text);
    m_box->text = m_nextPages.takeFirst();
    m_pageMs = std::max(0, int(std::lround(seconds * 1000)));
    const QSize size = boxSize(m_box->text);
    m_anchor = above;
    const QPoint origin = m_anchor ? placeFor(size) : m_box->pos();

    // Without an action clicks pass through to whatever lies beneath.
    Overlay::setClickThrough(m_box, !action);
    // The action runs at most once, however often the bubble is clicked.
    auto pending = std::make_shared<std::function<void()>>(std::move(action));
    m_box->onClick = guarded(this, [this, pending] {
        // hide() clears onClick, which holds this closure, so the action moves to a local first
        // and nothing captured is used afterwards.
        std::function<void()> run = std::exchange(*pending, {});
        hide();
        if (run)
            run();
    });

    m_box->setGeometry(QRect(origin, size));
    // While a leave runs the window is still visible but m_shown is false; the bubble then makes
    // its entrance again.
    if (m_shown && m_box->isVisible()) {
        m_box->crossFade(previous);
    } else {
        m_box->show();
        m_box->raise();
        // Over the monster, whose window is on the same floating level.
        if (m_anchor)
            Overlay::raiseAbove(m_box, m_anchor->window());
        m_box->enter();
        m_shown = true;
        m_followTimer.start();
    }
    m_box->update();
    m_hideTimer.start(m_pageMs);
}

QSize Bubble::boxSize(const QString& page) const
{
    const QSize fitted = fittedTextSize(page);
    return {fitted.width() + kMarginWidth, fitted.height() + kMarginHeight};
}

void Bubble::timeUp()
{
    if (m_nextPages.isEmpty() || !m_shown) {
        hide();
        return;
    }
    const QString previous = m_box->text;
    // The generation stays the same from page to page: it counts texts, not pages. The click
    // action stays too.
    m_box->text = m_nextPages.takeFirst();
    const QSize size = boxSize(m_box->text);
    m_box->setGeometry(QRect(m_anchor ? placeFor(size) : m_box->pos(), size));
    m_box->crossFade(previous);
    m_box->update();
    m_hideTimer.start(m_pageMs);
}

void Bubble::hide()
{
    m_hideTimer.stop();
    m_nextPages.clear();
    if (!m_shown)
        return;
    m_shown = false;
    const int generation = m_generation;
    m_box->onClick = nullptr;
    Overlay::setClickThrough(m_box, true);
    m_box->leave();
    m_followTimer.stop();
    // Just after the 220 ms leave. If a new text came and was hidden again within this delay,
    // m_shown is false once more, and only the generation keeps this call from cutting the later
    // leave short.
    QTimer::singleShot(240, this, [this, generation] {
        if (!m_shown && m_generation == generation)
            m_box->hide();
    });
}

void Bubble::follow()
{
    if (!m_shown || !m_anchor)
        return;
    // The area to keep clear of is asked again as well, so the bubble steps aside even when its
    // anchor rests.
    const QPoint target = placeFor(m_box->size());
    const QPoint now = m_box->pos();
    if (std::abs(target.x() - now.x()) > 0 || std::abs(target.y() - now.y()) > 0)
        m_box->move(target);
}

void Bubble::shapeWith(std::shared_ptr<WindowShape> shape)
{
    new ShapedWindow(m_box, std::move(shape));
}
