/*
 * Turns a window's picture into a region of its opaque enough blocks and sets that as the window's
 * shape while active() holds. With Source::Paints, a paint event starts a timer, and grabPaint
 * takes the picture and hands it to follow; with Source::Frames the pictures come from outside.
 * m_applied and m_appliedTo remember what was sent and to which native window, until makeWhole
 * clears both.
 */
#include "platform/views/ShapedWindow.h"

#include "platform/WindowShape.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

int area(const QRegion& region)
{
    // The rectangles of a QRegion never overlap, so their areas add up to the exact pixel count.
    int sum = 0;
    for (const QRect& r : region)
        sum += r.width() * r.height();
    return sum;
}

} // namespace

ShapedWindow::ShapedWindow(QWidget* window, std::shared_ptr<WindowShape> shape, Source source, QObject* parent)
    : QObject(parent ? parent : window)
    , m_window(window)
    , m_shape(std::move(shape))
    , m_source(source)
{
    m_grab.setSingleShot(true);
    // A zero single-shot timer folds several paints into one grab and runs it after the paint
    // event has been handled.
    m_grab.setInterval(0);
    connect(&m_grab, &QTimer::timeout, this, &ShapedWindow::grabPaint);
    if (!m_shape)
        return;
    connect(m_shape.get(), &WindowShape::compositingChanged, this, &ShapedWindow::compositingChanged);
    if (m_source == Source::Paints && m_window)
        m_window->installEventFilter(this);
}

ShapedWindow::~ShapedWindow() = default;

bool ShapedWindow::active() const
{
    return m_shape && m_window && m_shape->available() && !m_shape->compositing();
}

QRegion ShapedWindow::silhouette(const QImage& frame, int block, int minAlpha)
{
    if (frame.isNull() || block < 1)
        return {};
    const QImage alpha = frame.convertToFormat(QImage::Format_Alpha8);
    // Rounds up: a width of 5 with blocks of 2 gives 3 columns, the last one a single pixel wide.
    const int columns = (alpha.width() + block - 1) / block;
    std::vector<QRect> rects;
    std::vector<QRect> band, previous;
    std::vector<char> on(static_cast<size_t>(columns));
    for (int y = 0; y < alpha.height(); y += block) {
        std::fill(on.begin(), on.end(), 0);
        for (int row = y; row < std::min(y + block, alpha.height()); ++row) {
            const uchar* line = alpha.constScanLine(row);
            for (int x = 0; x < alpha.width(); ++x) {
                // One pixel at or above minAlpha switches its whole block on.
                if (line[x] >= minAlpha)
                    on[size_t(x / block)] = 1;
            }
        }
        const int height = std::min(block, alpha.height() - y);
        band.clear();
        for (int c = 0; c < columns;) {
            if (!on[size_t(c)]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && on[size_t(c)])
                ++c;
            band.emplace_back(start * block, y, std::min(c * block, alpha.width()) - start * block, height);
        }
        // A band like the one above it only makes that one taller.
        const bool same = !band.empty() && band.size() == previous.size()
            && std::equal(band.begin(), band.end(), previous.begin(),
                          [](const QRect& a, const QRect& b) { return a.left() == b.left() && a.right() == b.right(); });
        if (same) {
            // The runs of the band above are the last entries of rects. With blocks of 2, a run at
            // rows 0 to 1 that repeats at y = 2 gets bottom 3.
            for (size_t i = 0; i < band.size(); ++i)
                rects[rects.size() - band.size() + i].setBottom(y + height - 1);
        } else {
            rects.insert(rects.end(), band.begin(), band.end());
        }
        // An empty band is stored too, so runs below a gap start new rectangles.
        previous = band;
    }
    // setRects does not sort or merge: it needs disjoint rectangles ordered by top, then left,
    // with equal heights within a band, as the loop above produces them.
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

void ShapedWindow::follow(const QImage& frame)
{
    if (!active())
        return;
    // Unlike winId(), this does not create a native window.
    const WId id = m_window->internalWinId();
    if (!id)
        return;
    QElapsedTimer took;
    took.start();
    const QRegion outline = silhouette(frame);
    // Counts the pixels in which the outlines differ: 16 are let pass, 17 are sent. Comparing with
    // the outline last sent lets small changes add up, and a new native window gets its shape in
    // any case.
    if (m_applied && m_appliedTo == id && area(outline.xored(*m_applied)) <= kSlackPixels)
        return;
    m_shape->setShape(id, outline);
    m_applied = outline;
    m_appliedTo = id;
    ++m_updates;
    m_lastMs = double(took.nsecsElapsed()) / 1e6;
}

void ShapedWindow::compositingChanged(bool compositing)
{
    if (compositing) {
        makeWhole();
    } else if (m_source == Source::Paints) {
        // Shapes the window without waiting for its next paint.
        m_grab.start();
    } else if (onNeedFrame) {
        onNeedFrame();
    }
}

void ShapedWindow::makeWhole()
{
    // A native window created since then never had this shape, so only the one it was sent to is
    // cleared.
    if (m_applied && m_window && m_window->internalWinId() == m_appliedTo)
        m_shape->clearShape(m_appliedTo);
    m_applied.reset();
    m_appliedTo = 0;
}

bool ShapedWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The grab paints the window again: that paint is not a change.
    if (watched == m_window && event->type() == QEvent::Paint && !m_grabbing && active())
        m_grab.start();
    return false;
}

void ShapedWindow::grabPaint()
{
    // Compositing or visibility may have changed since the timer was started.
    if (!active() || !m_window->isVisible())
        return;
    // grab() sends its paint event through eventFilter before it returns; without this flag each
    // grab would start the next.
    m_grabbing = true;
    const QImage picture = m_window->grab().toImage();
    m_grabbing = false;
    follow(picture);
}
