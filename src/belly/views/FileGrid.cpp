/*
 * Lays out, paints and handles the mouse for a scrolling grid of files grouped in sections.
 * setSections flattens the sections into one item list, relayout computes content coordinates from
 * it, and painting and hit testing both work from those coordinates and the scroll bar's value.
 * Cells in view ask for thumbnails, which come back through pictureReady; until then iconOf
 * supplies the picture. Texts, thumbnails and springs are keyed by item id and so outlive a new
 * list, while hover and press are indexes into the list and are reset with it. One timer drives
 * the bobbing, another the short springs.
 */
#include "belly/views/FileGrid.h"

#include "belly/Thumbnails.h"
#include "belly/views/BellyWidgets.h"
#include "base/Lang.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QEasingCurve>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kPad = 8;         // inside a cell
constexpr int kStack = 6;       // between thumb, name and detail
// Room left around the thumb for the shadow. framed adds it on each side, and paintCell takes it
// off again when placing the pixmap.
constexpr int kShadowMargin = 6;
constexpr int kHeaderAbove = 4;
// Used both for a spring's progress and for dropping it from m_springs, so a spring is removed
// just when it has reached its end value.
constexpr int kSpringMs = 280;
// Counted in pictures, because the inserts use QCache's default cost of 1 each.
constexpr int kPictureCacheSize = 600;

// The constructor measures these same fonts to fix line and cell heights, so a changed size here
// carries through to the layout.
QFont nameFont() { return Draw::font(11); }
QFont detailFont() { return Draw::font(10); }
QFont headerFont() { return Draw::font(12, QFont::Bold); }
QFont countFont() { return Draw::font(11); }

// Three box passes approximate a gaussian; enough for a soft drop shadow.
void boxBlur(std::vector<float>& a, int w, int h, int r)
{
    if (r < 1)
        return;
    std::vector<float> t(a.size());
    // Each output is the mean of 2r + 1 samples; r = 2 averages 5.
    const float norm = 1.0f / float(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float sum = 0;
            // Seeds the window for x = 0. Clamping repeats the edge sample for positions outside
            // the row, so the divisor stays the same at the borders.
            for (int x = -r; x <= r; ++x)
                sum += a[y * w + std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                t[y * w + x] = sum * norm;
                // Slides the window one step: the sample entering on the right is added, the one
                // leaving on the left is taken off. The cost per sample therefore doesn't grow
                // with r.
                sum += a[y * w + std::min(x + r + 1, w - 1)] - a[y * w + std::max(x - r, 0)];
            }
        }
        // The columns read t and write back to a, so each pass ends with its result in a, ready
        // for the next pass or the caller.
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -r; y <= r; ++y)
                sum += t[std::clamp(y, 0, h - 1) * w + x];
            for (int y = 0; y < h; ++y) {
                a[y * w + x] = sum * norm;
                sum += t[std::min(y + r + 1, h - 1) * w + x] - t[std::max(y - r, 0) * w + x];
            }
        }
    }
}

// The picture fitted into the thumb's square, its corners rounded, over a
// soft shadow 2 points down. Drawn once per picture, then only blitted.
QPixmap framed(const QImage& source, qreal dpr)
{
    // 60 + 2 * 6 = 72 points a side; at a device pixel ratio of 1.5 that makes 108 pixels.
    const int side = FileGrid::kThumb + 2 * kShadowMargin;
    const QSize pixels(int(std::ceil(side * dpr)), int(std::ceil(side * dpr)));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    // A 200 x 100 picture becomes 60 x 30 and is centred, so its target starts at (6, 21). Small
    // pictures are scaled up to the square as well.
    const QSizeF fit = QSizeF(source.size()).scaled(FileGrid::kThumb, FileGrid::kThumb, Qt::KeepAspectRatio);
    const QRectF target(kShadowMargin + (FileGrid::kThumb - fit.width()) / 2,
                        kShadowMargin + (FileGrid::kThumb - fit.height()) / 2, fit.width(), fit.height());
    {
        // The inner block ends the painter before the layer's pixels are read below.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(target, 6, 6);
        p.setClipPath(clip);
        p.drawImage(target, source);
    }

    const int w = layer.width(), h = layer.height();
    // Only the coverage is blurred, since the shadow is plain black. It is indexed in device
    // pixels, not points.
    std::vector<float> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = float(qAlpha(line[x]));
    }
    // The radius follows the pixel ratio to keep the same softness on any screen: 2 pixels at
    // ratio 1, 4 at ratio 2.
    boxBlur(alpha, w, h, std::max(1, int(std::lround(4 * dpr / 2))));
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    const int down = int(std::lround(2 * dpr));
    // Each row takes the coverage from `down` rows above it; starting at `down` keeps that index
    // from going negative, and the rows before it stay transparent.
    for (int y = down; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Full coverage of 255 gives a shadow alpha of 89. Black needs no premultiplying, so
            // the value can go straight into the premultiplied format.
            const int a = int(alpha[size_t(y - down) * w + x] * 0.35f + 0.5f);
            line[x] = qRgba(0, 0, 0, std::clamp(a, 0, 255));
        }
    }
    {
        QPainter p(&out);
        p.drawImage(QPointF(0, 0), layer);
    }
    return QPixmap::fromImage(out);
}

} // namespace

FileGrid::FileGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_pictures(kPictureCacheSize)
    , m_thumbs(new Thumbnails(this))
    , m_frameTimer(new QTimer(this))
    , m_springTimer(new QTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events would come only while a button is held, and hovering would go
    // unnoticed.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 8px 2px 8px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));

    // Springs take their start times from this clock, so it has to run before the first one is
    // made.
    m_clock.start();
    m_frameTimer->setInterval(kFrameMs);
    connect(m_frameTimer, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_springTimer->setInterval(16);
    connect(m_springTimer, &QTimer::timeout, this, [this] {
        const qint64 now = m_clock.elapsed();
        for (auto it = m_springs.begin(); it != m_springs.end();) {
            // Once a spring is gone, springValue falls back on m_picked or m_hover, which already
            // hold the final state. The update below is still needed after the last removal, to
            // paint that state.
            if (now - it->start >= kSpringMs)
                it = m_springs.erase(it);
            else
                ++it;
        }
        if (m_springs.isEmpty())
            m_springTimer->stop();
        viewport()->update();
    });
    connect(m_thumbs, &Thumbnails::ready, this, &FileGrid::pictureReady);

    const QFontMetrics name(nameFont()), detail(detailFont()), header(headerFont());
    m_nameLine = name.lineSpacing();
    m_detailLine = detail.height();
    // Room for two name lines is always kept, so all cells are equally high whatever their names.
    // Rows can then be found by plain division.
    m_cellHeight = kPad + kThumb + kStack + 2 * m_nameLine + kStack + m_detailLine + kPad;
    m_headerHeight = kHeaderAbove + header.height();
}

FileGrid::~FileGrid() = default;

// Replaces all items. Each section keeps only the index of its first item and a count: sections of
// 3 and 5 files get first = 0 and 3. If an id occurs twice, m_indexOf points to the later item.
void FileGrid::setSections(const QList<Inventory::DaySection>& sections)
{
    QVector<EatenFile> items;
    QVector<Section> built;
    for (const Inventory::DaySection& s : sections) {
        Section section;
        section.title = s.title;
        section.first = int(items.size());
        section.count = int(s.files.size());
        items += QVector<EatenFile>(s.files.begin(), s.files.end());
        built.push_back(section);
    }
    m_items = std::move(items);
    m_sections = std::move(built);
    m_indexOf.clear();
    m_indexOf.reserve(m_items.size());
    for (int i = 0; i < m_items.size(); ++i)
        m_indexOf.insert(m_items[i].id(), i);
    // Texts and icon keys of items long gone need not stay.
    if (m_texts.size() > 2 * m_items.size() + 200)
        m_texts.clear();
    // The slack avoids rebuilding on small changes: with 100 items the keys are dropped only above
    // 400 entries.
    if (m_iconKeys.size() > 2 * m_items.size() + 200)
        m_iconKeys.clear();
    // Both are indexes into the list just replaced, and could now point to another item or past
    // the end.
    m_hover = -1;
    m_pressIndex = -1;
    relayout();
    updateTimer();
}

void FileGrid::setPicked(const QSet<QString>& picked)
{
    if (picked == m_picked)
        return;
    // Animate the cells that changed, unless a whole page flipped at once.
    QSet<QString> changed = (picked - m_picked) + (m_picked - picked);
    // The symmetric difference: going from {a, b} to {b, c} animates a and c. Above 64 changes the
    // cells simply take their new look.
    if (changed.size() <= 64) {
        for (const QString& id : changed)
            startSpring(QLatin1Char('o') + id, picked.contains(id) ? 1 : 0);
    }
    // Has to come after the springs are started. A cell without a running spring takes its
    // starting value from m_picked, and with the new set in place it would start at its end.
    m_picked = picked;
    viewport()->update();
}

void FileGrid::retranslate()
{
    m_texts.clear();
    viewport()->update();
}

void FileGrid::setFloating(bool on)
{
    // The clock restarts only on the change from off to on, so a repeated call doesn't make the
    // cells jump back to the start of their motion.
    if (on && !m_floating)
        m_floatClock.start();
    m_floating = on;
    updateTimer();
}

void FileGrid::setReduceMotion(bool on)
{
    m_reduceMotion = on;
    updateTimer();
    viewport()->update();
}

bool FileGrid::animating() const
{
    return m_frameTimer->isActive();
}

// Brings the frame timer in line with the four conditions below, so it has to be called whenever
// one of them changes. A timer already running is left alone, as starting it again would restart
// its interval.
void FileGrid::updateTimer()
{
    const bool run = m_floating && !m_reduceMotion && isVisible() && !m_items.isEmpty();
    if (run && !m_frameTimer->isActive())
        m_frameTimer->start();
    else if (!run)
        m_frameTimer->stop();
}

qreal FileGrid::bobOffset(const QString& id) const
{
    if (m_reduceMotion)
        return 0;
    if (!m_floating)
        return kBob;
    const qint64 local = m_floatClock.elapsed() - qint64(Inventory::bobDelayTenths(id)) * 100;
    if (local < 0)
        return kBob;
    const qint64 phase = local % (2 * kBobMs);
    const qreal u = phase < kBobMs ? qreal(phase) / kBobMs : qreal(2 * kBobMs - phase) / kBobMs;
    static const QEasingCurve ease(QEasingCurve::InOutSine);
    return kBob - 2 * kBob * ease.valueForProgress(u);
}

// Computes columns and section positions from the viewport's width. At 400 wide, 384 are usable,
// (384 + 8) / 100 gives 3 columns, and each is (384 - 16) / 3 = 122.67 wide. A viewport too narrow
// for one column still gets one, at kMinColumn.
void FileGrid::relayout()
{
    const int width = viewport()->width();
    const qreal usable = std::max(0, width - 2 * kInset);
    m_columns = std::max(1, int((usable + kColumnGap) / (kMinColumn + kColumnGap)));
    const qreal columnWidth = std::max<qreal>(kMinColumn, (usable - (m_columns - 1) * kColumnGap) / m_columns);
    if (!qFuzzyCompare(columnWidth, m_columnWidth))
        m_texts.clear(); // names wrap at the column width
    m_columnWidth = columnWidth;

    int y = kInset;
    for (int i = 0; i < m_sections.size(); ++i) {
        Section& s = m_sections[i];
        s.top = y;
        if (!s.title.isEmpty())
            y += m_headerHeight + kRowGap;
        s.rowsTop = y;
        // Rounds up: 7 items in 3 columns take 3 rows. An empty section has 0 rows, which is why
        // the gap count below is held at 0.
        s.rows = (s.count + m_columns - 1) / m_columns;
        y += s.rows * m_cellHeight + std::max(0, s.rows - 1) * kRowGap;
        if (i + 1 < m_sections.size())
            y += kRowGap;
    }
    m_contentHeight = y + kInset;

    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    // Called even if the scroll position stays the same, because new items or another column count
    // can bring different cells into view.
    updateVisible();
    viewport()->update();
}

QRectF FileGrid::contentCellRect(int index) const
{
    // Finds the first section that starts after the index; the one before it holds the item. With
    // starts 0, 3 and 8, index 4 lands in the section starting at 3, as its item 1. An empty
    // section shares its start with the next one, and the search then picks the later, filled one.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), index,
                               [](int i, const Section& s) { return i < s.first; });
    if (it == m_sections.begin())
        return {};
    const Section& s = *(it - 1);
    const int at = index - s.first;
    const int row = at / m_columns, col = at % m_columns;
    return {kInset + col * (m_columnWidth + kColumnGap), qreal(s.rowsTop + row * (m_cellHeight + kRowGap)),
            m_columnWidth, qreal(m_cellHeight)};
}

QRect FileGrid::cellRect(const QString& id) const
{
    const auto it = m_indexOf.constFind(id);
    if (it == m_indexOf.constEnd())
        return {};
    return contentCellRect(*it).translated(0, -verticalScrollBar()->value()).toRect();
}

// The inverse of contentCellRect, worked out by division instead of a search through cells.
// Returns -1 on headers, gaps, margins and the empty places after a section's last item.
int FileGrid::indexAt(const QPoint& pos) const
{
    const int y = pos.y() + verticalScrollBar()->value();
    const qreal x = pos.x() - kInset;
    if (x < 0)
        return -1;
    const int col = int(x / (m_columnWidth + kColumnGap));
    // With columns 122.67 wide, x = 125 falls in column 0 but past its width, so it is in the gap;
    // x = 140 is 9.33 into column 1.
    if (col >= m_columns || x - col * (m_columnWidth + kColumnGap) >= m_columnWidth)
        return -1;
    for (const Section& s : m_sections) {
        if (y < s.rowsTop)
            return -1;
        const int rel = y - s.rowsTop;
        const int row = rel / (m_cellHeight + kRowGap);
        if (row >= s.rows)
            continue;
        if (rel - row * (m_cellHeight + kRowGap) >= m_cellHeight)
            return -1;
        const int at = row * m_columns + col;
        return at < s.count ? s.first + at : -1;
    }
    return -1;
}

// The pointer leads into m_items, so it must not be kept across a call to setSections.
const EatenFile* FileGrid::itemAt(const QPoint& viewportPos) const
{
    const int i = indexAt(viewportPos);
    return i < 0 ? nullptr : &m_items[i];
}

QStringList FileGrid::visibleIds() const
{
    QStringList ids;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    for (const Section& s : m_sections) {
        if (s.rowsTop + s.rows * (m_cellHeight + kRowGap) < top)
            continue;
        if (s.top > bottom)
            break;
        const int step = m_cellHeight + kRowGap;
        const int firstRow = std::max(0, (top - s.rowsTop) / step);
        const int lastRow = std::min(s.rows - 1, (bottom - s.rowsTop) / step);
        for (int row = firstRow; row <= lastRow; ++row) {
            const int y = s.rowsTop + row * step;
            // The row range is only approximate. Integer division truncates toward zero, so a
            // section whose header shows but whose rows lie below the view still yields row 0, and
            // a row may have just its gap in view.
            if (y + m_cellHeight <= top || y >= bottom)
                continue;
            for (int col = 0; col < m_columns; ++col) {
                const int at = row * m_columns + col;
                if (at < s.count)
                    ids << m_items[s.first + at].id();
            }
        }
    }
    return ids;
}

// Does nothing while hidden; showEvent calls it again. For each cell in view it uses the picture
// at hand, else an image the thumbnail store already has, else it sends a request.
void FileGrid::updateVisible()
{
    if (!isVisible())
        return;
    QSet<QString> now;
    for (const QString& id : visibleIds()) {
        now.insert(id);
        if (m_pictures.contains(id))
            continue;
        const QImage cached = m_thumbs->cached(id);
        if (!cached.isNull()) {
            // The cache owns the pixmap and deletes it when it makes room for others.
            m_pictures.insert(id, new QPixmap(framed(cached, viewport()->devicePixelRatioF())));
            continue;
        }
        m_thumbs->request(id, m_items[m_indexOf.value(id)].location());
    }
    // Cells that left the screen before their turn came need no picture.
    for (const QString& id : std::as_const(m_wanted)) {
        if (!now.contains(id) && m_thumbs->pending(id))
            m_thumbs->forget(id);
    }
    m_wanted = std::move(now);
}

// The picture is kept even if its cell has scrolled away meanwhile. A null image changes nothing,
// so the cell goes on showing its icon.
void FileGrid::pictureReady(const QString& id, const QImage& image)
{
    if (image.isNull())
        return;
    m_pictures.insert(id, new QPixmap(framed(image, viewport()->devicePixelRatioF())));
    const QRect cell = cellRect(id);
    // Bobbing and hover growth carry the drawing beyond the cell's plain rectangle, so the
    // repainted area is widened.
    if (!cell.isNull())
        viewport()->update(cell.adjusted(-6, -6, 6, 6));
}

QStringList FileGrid::nameLines(const QString& id)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id() == id) {
            const Text& text = textOf(i);
            return text.line2.isEmpty() ? QStringList{text.line1} : QStringList{text.line1, text.line2};
        }
    }
    return {};
}

// Wraps a name once and keeps the result until the column width or language changes. The reference
// leads into m_texts, so use it before another text is inserted or the cache is cleared.
const FileGrid::Text& FileGrid::textOf(int index)
{
    const EatenFile& file = m_items[index];
    const QString id = file.id();
    auto it = m_texts.find(id);
    if (it != m_texts.end())
        return *it;
    Text text;
    const int width = int(m_columnWidth) - 2 * kPad;
    const QString name = file.name();
    QTextLayout layout(name, nameFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(width);
        text.line1 = name.mid(first.textStart(), first.textLength()).trimmed();
        QTextLine second = layout.createLine();
        if (second.isValid()) {
            second.setLineWidth(width);
            // The second layout line only tells where the rest of the name begins. All of the rest
            // is shortened, not just what fits that line, so the end of a long name stays in
            // sight.
            text.line2 = QFontMetrics(nameFont()).elidedText(name.mid(second.textStart()).trimmed(), Qt::ElideMiddle,
                                                             width);
        }
    }
    layout.endLayout();
    text.detail = Inventory::sizeText(file);
    return *m_texts.insert(id, text);
}

// Items share one icon per lower-case suffix, taken from the first such file met. Looking at the
// file itself is needed just once per id. Folders use "/", which no suffix can contain.
QPixmap FileGrid::iconOf(int index)
{
    const EatenFile& file = m_items[index];
    const QString id = file.id();
    auto key = m_iconKeys.constFind(id);
    if (key == m_iconKeys.constEnd()) {
        const QFileInfo info(file.location());
        key = m_iconKeys.insert(id, info.isDir() ? QStringLiteral("/") : info.suffix().toLower());
    }
    auto icon = m_icons.constFind(*key);
    if (icon == m_icons.constEnd()) {
        static QFileIconProvider provider;
        const qreal dpr = viewport()->devicePixelRatioF();
        const QImage image = provider.icon(QFileInfo(file.location())).pixmap(QSize(kThumb, kThumb), dpr).toImage();
        // A failed icon is stored as a null pixmap, so the provider isn't asked again at every
        // paint.
        icon = m_icons.insert(*key, image.isNull() ? QPixmap() : framed(image, dpr));
    }
    return *icon;
}

QPixmap FileGrid::pictureOf(int index)
{
    // object() also marks the picture as recently used, which keeps cells in view from being
    // evicted first. The copy returned stays valid if the cache later drops its own.
    if (const QPixmap* ready = m_pictures.object(m_items[index].id()))
        return *ready;
    return iconOf(index);
}

void FileGrid::startSpring(const QString& key, qreal to)
{
    // The current value is read before the entry is overwritten, so a spring turned round halfway
    // goes on from where it is.
    m_springs.insert(key, Spring{springValue(key), to, m_clock.elapsed()});
    if (!m_springTimer->isActive())
        m_springTimer->start();
}

// Without a running spring the value is the settled state, 0 or 1, looked up by the id behind the
// one-letter prefix.
qreal FileGrid::springValue(const QString& key) const
{
    const auto it = m_springs.constFind(key);
    if (it == m_springs.constEnd()) {
        const QString id = key.mid(1);
        if (key.startsWith(QLatin1Char('o')))
            return m_picked.contains(id) ? 1 : 0;
        return m_hover >= 0 && m_hover < m_items.size() && m_items[m_hover].id() == id ? 1 : 0;
    }
    const qreal t = std::clamp(qreal(m_clock.elapsed() - it->start) / kSpringMs, 0.0, 1.0);
    // OutBack runs a little past its target before settling, so values can briefly exceed 1 or
    // fall below 0. paintCell clamps its alphas for that reason.
    static const QEasingCurve spring(QEasingCurve::OutBack);
    return it->from + (it->to - it->from) * spring.valueForProgress(t);
}

void FileGrid::paintHeader(QPainter& p, const Section& section, int y)
{
    const QRectF line(kInset, y + kHeaderAbove, viewport()->width() - 2 * kInset, m_headerHeight - kHeaderAbove);
    p.setFont(headerFont());
    p.setPen(Palette::ink());
    const QFontMetricsF fm(headerFont());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, section.title);
    p.setFont(countFont());
    p.setPen(Palette::muted());
    p.drawText(line.adjusted(fm.horizontalAdvance(section.title) + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(section.count));
}

void FileGrid::paintCell(QPainter& p, const QRectF& cell, int index)
{
    const EatenFile& file = m_items[index];
    const QString id = file.id();
    const qreal on = springValue(QLatin1Char('o') + id);
    const qreal hover = springValue(QLatin1Char('h') + id);

    p.save();
    p.translate(0, bobOffset(id));
    if (hover > 0) {
        const qreal scale = 1 + 0.05 * hover;
        // Scales about the cell's centre; without the two shifts it would grow away from the
        // viewport's origin.
        p.translate(cell.center());
        p.scale(scale, scale);
        p.translate(-cell.center());
    }

    QPainterPath shape;
    shape.addRoundedRect(cell, 12, 12);
    if (on > 0.01) {
        QColor fill = Palette::lavender();
        fill.setAlphaF(float(std::clamp(0.22 * on, 0.0, 1.0)));
        p.fillPath(shape, fill);
    } else if (hover > 0.01) {
        p.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(std::clamp(0.07 * hover, 0.0, 1.0))));
    }

    const QRectF thumb(cell.center().x() - kThumb / 2.0, cell.top() + kPad, kThumb, kThumb);
    const QPixmap picture = pictureOf(index);
    // The pixmap includes the shadow margin, so it starts 6 points up and left to put the picture
    // itself on the thumb.
    if (!picture.isNull())
        p.drawPixmap(thumb.topLeft() - QPointF(kShadowMargin, kShadowMargin), picture);

    const Text& text = textOf(index);
    const qreal textWidth = cell.width() - 2 * kPad;
    qreal y = thumb.bottom() + kStack;
    p.setFont(nameFont());
    p.setPen(Palette::ink());
    p.drawText(QRectF(cell.left() + kPad, y, textWidth, m_nameLine), Qt::AlignHCenter | Qt::AlignTop, text.line1);
    y += m_nameLine;
    // With a one-line name the detail moves up by a line and the free space stays at the bottom of
    // the cell.
    if (!text.line2.isEmpty()) {
        p.drawText(QRectF(cell.left() + kPad, y, textWidth, m_nameLine), Qt::AlignHCenter | Qt::AlignTop,
                   text.line2);
        y += m_nameLine;
    }
    if (!text.detail.isEmpty()) {
        p.setFont(detailFont());
        p.setPen(Palette::muted());
        p.drawText(QRectF(cell.left() + kPad, y + kStack, textWidth, m_detailLine), Qt::AlignHCenter | Qt::AlignTop,
                   text.detail);
    }

    if (on > 0.01) {
        QColor line = Palette::lavender();
        line.setAlphaF(float(std::clamp(on, 0.0, 1.0)));
        p.setPen(QPen(line, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        // The badge sits on the thumb's top-right corner, 6 right and 6 up.
        const QPointF corner = thumb.topRight() + QPointF(6 - 8, -6 + 8);
        // The origin moves to the badge's centre first, so that scaling makes it grow in place.
        // Its radius is 8, hence the 8s in the corner's offset.
        p.translate(corner);
        p.scale(on, on);
        BellyWidgets::paintCheckBadge(p, QPointF(0, 0), 16);
    }
    p.restore();
}

void FileGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // Cells are tested by their resting rectangles, but bobbing and scaling draw outside these.
    // The wider area also catches neighbours that reach into the dirty part.
    const QRect dirty = event->rect().adjusted(-8, -8, 8, 8);
    const int step = m_cellHeight + kRowGap;
    for (const Section& s : std::as_const(m_sections)) {
        if (s.rowsTop + s.rows * step < top)
            continue;
        if (s.top > bottom)
            break;
        if (!s.title.isEmpty() && s.top + m_headerHeight >= top && s.top <= bottom)
            paintHeader(p, s, s.top - top);
        const int firstRow = std::max(0, (top - s.rowsTop) / step);
        const int lastRow = std::min(s.rows - 1, (bottom - s.rowsTop) / step);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = 0; col < m_columns; ++col) {
                const int at = row * m_columns + col;
                if (at >= s.count)
                    break;
                const QRectF cell = contentCellRect(s.first + at).translated(0, -top);
                if (cell.toAlignedRect().intersects(dirty))
                    paintCell(p, cell, s.first + at);
            }
        }
    }
    ++m_paints;
    emit painted();
}

void FileGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// Cells are placed from the scroll bar's value at each paint, so scrolling needs a repaint and
// requests for the cells that came into view.
void FileGrid::scrollContentsBy(int, int)
{
    updateVisible();
    viewport()->update();
}

void FileGrid::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    updateVisible();
    updateTimer();
}

void FileGrid::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    updateTimer();
}

bool FileGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = indexAt(help->pos());
        if (i < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), L("Eski yeri: ", "Original place: ") + m_items[i].path,
                               viewport(), cellRect(m_items[i].id()));
        }
        return true;
    }
    // Breaks instead of returning, so the base class still gets the event.
    case QEvent::Leave:
        setHover(-1);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FileGrid::setHover(int index)
{
    if (index == m_hover)
        return;
    if (m_hover >= 0 && m_hover < m_items.size()) {
        const QString old = QLatin1Char('h') + m_items[m_hover].id();
        // Read before m_hover is cleared: a cell with no running spring takes its value from
        // m_hover, and would otherwise fade out from 0.
        const qreal value = springValue(old);
        m_hover = -1;
        m_springs.insert(old, Spring{value, 0, m_clock.elapsed()});
    }
    m_hover = index;
    if (index >= 0)
        startSpring(QLatin1Char('h') + m_items[index].id(), 1);
    // Needed when the mouse leaves all cells: startSpring isn't called then, yet the old cell
    // still has to fade.
    if (!m_springTimer->isActive())
        m_springTimer->start();
}

void FileGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressIndex = indexAt(event->position().toPoint());
        m_pressPos = event->position().toPoint();
    }
    event->accept();
}

void FileGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && m_pressIndex >= 0
        && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int index = m_pressIndex;
        // Cleared before the drag starts, so a release that follows can't count as a click.
        m_pressIndex = -1;
        startDrag(index);
        return;
    }
    setHover(indexAt(pos));
}

void FileGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = m_pressIndex;
    m_pressIndex = -1;
    if (m_afterDouble) {
        m_afterDouble = false;
        return;
    }
    // A click counts only if it ends on the cell where it began. setSections resets the pressed
    // index, so a list replaced in between can't toggle another item.
    if (index >= 0 && index == indexAt(event->position().toPoint()))
        emit toggled(m_items[index]);
}

void FileGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = indexAt(event->position().toPoint());
    if (index < 0)
        return;
    m_afterDouble = true;
    // A copy, so that both signals carry the same item even if a slot of the first one replaces
    // the list.
    const EatenFile file = m_items[index];
    emit toggled(file); // the first click of the pair toggled it already
    emit activated(file);
}

void FileGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = indexAt(event->pos());
    if (index >= 0)
        emit menuRequested(m_items[index], event->globalPos());
}

void FileGrid::startDrag(int index)
{
    const EatenFile file = m_items[index];
    // The drag takes ownership of the mime data.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(file.location())});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap picture = pictureOf(index);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        // The pixmap's size is in device pixels, the hot spot in points: 144 pixels at ratio 2
        // give 36, the middle of the 72-point picture.
        drag->setHotSpot(QPoint(picture.width(), picture.height()) / 2 / picture.devicePixelRatio());
    }
    // Only a copy: the item stays in the belly.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
