/*
 * Paints the weekly report as a card and offers it as a window and as a PNG. paintCard() is the
 * single source of the layout: the window calls it from paintEvent(), and cardImage() calls it
 * twice, once to measure and once to paint. The save button runs saveImage() and hands the outcome
 * to setSaved(), which keeps the path and decides whether the reveal and share buttons show. Those
 * two act on that stored path, so a new report clears it.
 */
#include "daily/views/WeekReportView.h"

#include "base/Lang.h"
#include "daily/views/CardSymbols.h"
#include "platform/FreeName.h"
#include "platform/Clipboard.h"
#include "platform/Opener.h"
#include "platform/Paths.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/SymbolButton.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

QColor deepViolet() { return Palette::rgb(0.13, 0.06, 0.27); }
QColor violet() { return Palette::rgb(0.24, 0.13, 0.45); }
QColor rose() { return Palette::rgb(1.0, 0.56, 0.67); }
QColor pink() { return Palette::rgb(1.0, 0.62, 0.72); }
QColor barPink() { return Palette::rgb(1.0, 0.55, 0.67); }
QColor barLilac() { return Palette::rgb(0.62, 0.48, 1.0); }

constexpr double kPadding = 24;
constexpr double kRowGap = 16;
constexpr double kTileGap = 10;
constexpr double kTilePadding = 14;
constexpr double kTileRadius = 16;

// Rounded up to a whole number, and used for measuring as well as for painting, so that both
// passes add up to the same positions.
double lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// One line at `top`, left-aligned, in `font` and `colour`.
void line(QPainter* p, const QString& text, const QFont& font, const QColor& colour, double left, double top,
          double width, Qt::Alignment align = Qt::AlignLeft)
{
    if (!p)
        return;
    p->setFont(font);
    p->setPen(colour);
    p->drawText(QRectF(left, top, width, lineHeight(font)), align | Qt::AlignVCenter, text);
}

// A figure shrinks to 0.6 of its size before it leaves its tile.
QFont fitted(QFont font, const QString& text, double width)
{
    // For a pixel size of 24 the loop tries 24 down to 15 and returns the first size that fits. If
    // none does, the result is ceil(14.4) = 15, even though the text is still too wide.
    const int full = font.pixelSize();
    for (int size = full; size > int(std::floor(full * 0.6)); --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return font;
    }
    font.setPixelSize(int(std::ceil(full * 0.6)));
    return font;
}

// One set of fonts goes to both tileHeight() and paintTile(); different fonts in the two would let
// text leave the measured tile.
struct TileFonts {
    QFont symbol = Draw::font(14, QFont::Bold);
    QFont value = Draw::font(24, QFont::ExtraBold);
    QFont label = Draw::font(11, QFont::Medium);
};

// The label's height: at most two lines.
double labelHeight(const QString& text, const QFont& font, double width)
{
    // The 1000 high box leaves room for wrapping, so the width alone decides the number of lines
    // before the cap is applied.
    const QFontMetricsF fm(font);
    const QRectF box = fm.boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, text);
    return std::min(std::ceil(box.height()), 2 * lineHeight(font));
}

// Adds up the same steps that paintTile() walks down: padding, symbol, 6, value, 6, label,
// padding. A change to one needs the same change in the other.
double tileHeight(const WeekReport::Tile& tile, double width, const TileFonts& f)
{
    return kTilePadding + lineHeight(f.symbol) + 6 + lineHeight(f.value) + 6
           + labelHeight(tile.label, f.label, width - 2 * kTilePadding) + kTilePadding;
}

void paintTile(QPainter* p, const WeekReport::Tile& tile, const QRectF& box, const TileFonts& f)
{
    if (!p)
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(Draw::faded(Qt::white, 0.07));
    p->drawRoundedRect(box, kTileRadius, kTileRadius);
    const double left = box.left() + kTilePadding;
    const double width = box.width() - 2 * kTilePadding;
    double y = box.top() + kTilePadding;
    const double symbol = lineHeight(f.symbol);
    CardSymbols::paint(*p, tile.symbol, QRectF(left, y + 1, symbol - 2, symbol - 2), pink());
    y += symbol + 6;
    line(p, tile.value, fitted(f.value, tile.value, width), Qt::white, left, y, width);
    // Advances by the full-size font's height even when fitted() chose a smaller one, as
    // tileHeight() did, so the label's place does not depend on the length of the figure.
    y += lineHeight(f.value) + 6;
    p->setFont(f.label);
    p->setPen(Draw::faded(Qt::white, 0.65));
    p->drawText(QRectF(left, y, width, labelHeight(tile.label, f.label, width)), Qt::TextWordWrap | Qt::AlignLeft,
                tile.label);
}

} // namespace

// Builds only the bar from widgets; the card above it is painted by the window itself.
WeekReportView::WeekReportView(std::shared_ptr<Opener> opener, std::shared_ptr<Clipboard> clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_opener(std::move(opener))
    , m_clipboard(std::move(clipboard))
{
    setFixedSize(kWidth, kHeight);
    // Closing only hides the window, so the same object can take another report and be shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The stretch takes the free height and pushes the bar to the bottom edge, leaving the space
    // above it to the painted card.
    root->addStretch(1);

    m_bar = new QWidget;
    m_bar->setAutoFillBackground(true);
    QPalette pal = m_bar->palette();
    pal.setColor(QPalette::Window, deepViolet());
    m_bar->setPalette(pal);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(24, 14, 24, 14);
    row->setSpacing(12);
    m_reveal = new SymbolButton({}, L("Dosya yöneticisinde göster", "Show in file manager"),
                                {Draw::font(12, QFont::DemiBold), pink()});
    m_share = new SymbolButton(CardSymbols::path("share"), L("Paylaş", "Share"), {Draw::font(12, QFont::Bold), Qt::white});
    m_save = new SymbolButton(CardSymbols::path("save"), L("Resim olarak kaydet", "Save as image"),
                              {Draw::font(12, QFont::Bold), deepViolet(), pink(), 14, 8});
    row->addWidget(m_reveal);
    row->addWidget(m_share);
    row->addStretch(1);
    row->addWidget(m_save);
    root->addWidget(m_bar);

    // A failed save passes none on, which also forgets the file of an earlier save and hides the
    // two buttons that use it.
    connect(m_save, &QAbstractButton::clicked, this, [this] { setSaved(saveImage()); });
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        if (m_saved && m_opener)
            m_opener->reveal(*m_saved);
    });
    // Linux has no share menu: the picture goes on the clipboard, ready to paste.
    connect(m_share, &QAbstractButton::clicked, this, [this] {
        if (m_saved && m_clipboard)
            m_clipboard->setFiles({*m_saved});
    });
    // Nothing is saved at first, so the window starts with the reveal and share buttons hidden.
    setSaved(std::nullopt);
}

void WeekReportView::setReport(const WeekReport& report)
{
    m_report = report;
    // The stored path belongs to the previous report's picture; keeping it would let the buttons
    // offer the wrong card.
    setSaved(std::nullopt);
    update();
}

// The only place that changes m_saved, which keeps the visibility of the two buttons in step with
// it.
void WeekReportView::setSaved(const std::optional<QString>& file)
{
    m_saved = file;
    m_reveal->setVisible(file.has_value());
    m_share->setVisible(file.has_value());
}

// Works in two passes: the first adds up the height, the second paints with the same fonts, gaps
// and row heights. The report must supply at least six tiles, since three rows of two are read by
// index without a check.
double WeekReportView::paintCard(QPainter* p, const WeekReport& report, double width, double minHeight)
{
    const double inner = width - 2 * kPadding;
    const TileFonts tileFonts;
    QFont kicker = Draw::font(11, QFont::ExtraBold);
    kicker.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    const QFont title = Draw::font(26, QFont::ExtraBold);
    const QFont levelFont = Draw::font(14, QFont::Bold);
    const QFont together = Draw::font(11, QFont::Medium);
    const QList<WeekReport::Tile> tiles = report.tiles();
    // At the default width of 420 the inner width is 420 - 48 = 372, and each tile gets (372 - 10)
    // / 2 = 181.
    const double tileWidth = (inner - kTileGap) / 2;

    // Measured first, so that the background covers the whole card.
    double height = kPadding + lineHeight(kicker) + 4 + lineHeight(title);
    QList<double> rows;
    for (int r = 0; r < 3; ++r) {
        // A row is as high as the taller of its two tiles, whose labels may wrap to different
        // numbers of lines. The heights are kept for the painting pass.
        rows << std::max(tileHeight(tiles[2 * r], tileWidth, tileFonts), tileHeight(tiles[2 * r + 1], tileWidth, tileFonts));
        height += kRowGap + rows.last();
    }
    // From the top: margin 14, level line, gap 8, progress track 10, gap 8, together line, margin
    // 14. The steps of `by` further down must follow the same sum.
    const double boxHeight = 14 + lineHeight(levelFont) + 8 + 10 + 8 + lineHeight(together) + 14;
    height += kRowGap + boxHeight + kPadding;
    // Stretches only the background; the content stays at the top, and the extra height is left
    // empty below the box.
    height = std::max(height, minHeight);
    if (!p)
        return height;

    // Paired with the restore() at the end, so that the caller's painter gets back its hints, pen,
    // brush and font.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, violet());
    background.setColorAt(1, deepViolet());
    p->fillRect(QRectF(0, 0, width, height), background);

    double y = kPadding;
    line(p, report.kicker(), kicker, rose(), kPadding, y, inner);
    y += lineHeight(kicker) + 4;
    line(p, WeekReport::title(), title, Qt::white, kPadding, y, inner);
    y += lineHeight(title);

    for (int r = 0; r < 3; ++r) {
        y += kRowGap;
        for (int c = 0; c < 2; ++c) {
            const WeekReport::Tile& tile = tiles[2 * r + c];
            const double h = tileHeight(tile, tileWidth, tileFonts);
            // Centres the lower tile in its row: in a row 100 high, a tile of 88 starts 6 further
            // down.
            paintTile(p, tile, QRectF(kPadding + c * (tileWidth + kTileGap), y + (rows[r] - h) / 2, tileWidth, h),
                      tileFonts);
        }
        y += rows[r];
    }

    y += kRowGap;
    const QRectF box(kPadding, y, inner, boxHeight);
    p->setPen(Qt::NoPen);
    p->setBrush(Draw::faded(Qt::white, 0.06));
    p->drawRoundedRect(box, 16, 16);
    const double left = box.left() + 14;
    const double boxInner = box.width() - 28;
    double by = box.top() + 14;
    line(p, report.levelLine(), levelFont, Qt::white, left, by, boxInner);
    // Shares its line and rectangle with the level text: one is aligned left, the other right.
    line(p, report.streakLine(), levelFont, Qt::white, left, by, boxInner, Qt::AlignRight);
    by += lineHeight(levelFont) + 8;
    const QRectF track(left, by, boxInner, 10);
    p->fillPath(Draw::capsule(track), Draw::faded(Qt::white, 0.12));
    // The fill is never narrower than its height of 10, which leaves room for both round ends.
    // With an inner width of 344, progress 0.5 gives 172, while 0.01 gives 3.44 and is raised to
    // 10. Progress outside 0 to 1 is clamped first, so the fill can't pass the end of the track.
    const QRectF fill(left, by, std::max(10.0, boxInner * std::clamp(report.progress, 0.0, 1.0)), 10);
    QLinearGradient bar(fill.topLeft(), fill.topRight());
    bar.setColorAt(0, barPink());
    bar.setColorAt(1, barLilac());
    p->fillPath(Draw::capsule(fill), bar);
    by += 10 + 8;
    line(p, report.togetherLine(), together, Draw::faded(Qt::white, 0.6), left, by, boxInner);
    p->restore();
    return height;
}

// Needs no window, only a report. The height comes from a measuring pass because the image must
// have its size before a painter can open on it.
QImage WeekReportView::cardImage(const WeekReport& report)
{
    const double height = paintCard(nullptr, report);
    // The height is rounded up after scaling, so that a fraction of a pixel at the bottom isn't
    // cut off: 500.3 points become 1001 pixels.
    QImage image(kWidth * kImageScale, int(std::ceil(height * kImageScale)), QImage::Format_ARGB32_Premultiplied);
    // Lets paintCard() go on working in points while the painter fills twice as many pixels each
    // way.
    image.setDevicePixelRatio(kImageScale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintCard(&p, report);
    return image;
}

// Each step that fails returns none, and the save button's handler passes that on to setSaved().
std::optional<QString> WeekReportView::saveImage()
{
    const QImage image = cardImage(m_report);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded in memory first, so an encoding error is found before anything in the
    // folder is touched.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    const QString folder = Paths::downloads();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // Downloads is the user's: a file or link already at the name stays, and
    // the picture takes the next free name.
    const FreeName::Split name = FreeName::split(m_report.fileName());
    // The result carries the path really used, which may differ from the report's own file name.
    // Mode 0644 lets the owner write and everyone else read.
    const Result<QString> made = FreeName::create(folder, name.stem, name.ext, png, 0644);
    if (!made)
        return std::nullopt;
    return made.value();
}

void WeekReportView::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Esc closes; with a modifier held, it goes to QWidget like every other key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WeekReportView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The minimum height is the space above the bar, so the gradient reaches down to the bar even
    // when the card's content is shorter.
    paintCard(&p, m_report, width(), height() - m_bar->height());
}

// windowHandle() is null until the native window exists. The move itself is handed to the window
// system, so no drag position is tracked here.
void WeekReportView::mousePressEvent(QMouseEvent* event)
{
    // Moved by dragging its background.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}
