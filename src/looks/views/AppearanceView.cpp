/*
 * Shows the appearance page and edits its own copy of the skin id and the look, passing changes to
 * the owner through the callbacks in Given. A click on a skin or an option ends in skinChanged or
 * lookChanged, which store the value, call the owner and then refresh the widgets. Slider moves
 * write into the look at once but wait on a short timer before they take the same delivery path. A
 * language change discards the widget tree and builds it again around the kept preview. Since
 * refresh and setSize work through raw widget pointers, build and buildPartsBody have to reset
 * these whenever they replace widgets.
 */
#include "looks/views/AppearanceView.h"

#include "base/Lang.h"
#include "looks/LookCatalog.h"
#include "looks/views/AppearanceFaces.h"
#include "looks/views/MonsterPreview.h"
#include "looks/views/SizeSlider.h"
#include "platform/Defaults.h"
#include "ui/Accent.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/PaintedButton.h"
#include "ui/PanelCard.h"
#include "ui/PanelHeader.h"
#include "ui/Section2.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The chip row scrolls sideways; a plain wheel turn scrolls it too, unless
// the turn goes on scrolling the page that brought the row under the pointer.
class SidewaysWheel : public QObject {
public:
    // The scroll area is also the QObject parent, so the filter is deleted together with the row
    // it scrolls.
    SidewaysWheel(QScrollArea* area, std::function<bool()> pageScrolling)
        : QObject(area)
        , m_area(area)
        , m_pageScrolling(std::move(pageScrolling))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A maximum of 0 means that the chips all fit and there is nothing to scroll. In that
        // case, and while the page is scrolling, false lets the event go on its usual way.
        if (event->type() != QEvent::Wheel || m_area->horizontalScrollBar()->maximum() == 0 || m_pageScrolling())
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Pixel deltas are used as they come; a wheel that reports only angles is halved, so a
        // common notch of 120 moves the row by 60 pixels.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 2 : wheel->pixelDelta();
        // The larger axis wins, so a plain vertical wheel and a sideways swipe both work. A delta
        // of (0, -120) gives a step of -60, which raises the scroll value by 60; setValue keeps
        // the result within the bar's range.
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->value() - step);
        // The turn is consumed even at either end of the row, so it does not reach wheelEvent and
        // does not start the page latch.
        return true;
    }

private:
    QScrollArea* m_area;
    std::function<bool()> m_pageScrolling;
};

} // namespace

// The initialisers call settings(), which dereferences the pointer in m_given. This works only
// because m_given is declared before the fields loaded through it, and because the caller has set
// the pointer.
AppearanceView::AppearanceView(Given given, QWidget* parent)
    : QWidget(parent)
    , m_given(std::move(given))
    , m_skinID(Skin::setting.read(settings()))
    , m_look(Look::load(settings()))
    , m_slots(AvatarSlots::load(settings()))
{
    m_lookDue.setSingleShot(true);
    m_lookDue.setInterval(16);
    connect(&m_lookDue, &QTimer::timeout, this, &AppearanceView::deliverLook);
    Draw::column(this, 0);
    // The preview is created once, outside build, so that a rebuild in another language can place
    // the same object again.
    m_preview = new MonsterPreview(Skin::find(m_skinID), m_look, m_given.occlusion);
    m_previewArea = AppearanceFaces::previewArea(m_preview, [this] { return Skin::find(m_skinID); });
    connect(&settings(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Lang::key))
            build();
    });
    build();
}

AppearanceView::~AppearanceView() = default;

double AppearanceView::random() const
{
    return m_given.random ? m_given.random() : QRandomGenerator::global()->generateDouble();
}

QString AppearanceView::sizeText(double size)
{
    return QString::number(qint64(size));
}

// Clamps the index when it is read, since chooseCategory stores it unchecked. The catalogue must
// hold at least one category, or the clamp has no valid range. The result is a copy because the
// list is local.
LookCategory AppearanceView::selected() const
{
    const QList<LookCategory> all = LookCatalog::categories();
    return all[std::clamp(m_category, 0, int(all.size()) - 1)];
}

// ---- actions ---------------------------------------------------------------

void AppearanceView::randomLook()
{
    // Maps a number in [0, 1) to an index from 0 to n - 1: with n = 5, 0.99 gives 4. The minimum
    // also holds a source that returns exactly 1.0 to the last index. n must be above zero, hence
    // the checks for empty lists below.
    const auto pick = [this](qsizetype n) { return std::min(n - 1, qsizetype(random() * double(n))); };
    Look copy = m_look;
    for (const LookCategory& c : LookCatalog::categories()) {
        if (!c.options.isEmpty())
            copy.*c.key = c.options[pick(c.options.size())].id;
        // pick(56) yields 0 to 55, so random sizes are whole numbers from 25 to 80.
        if (c.size)
            copy.*c.size = double(25 + pick(56));
    }
    // All parts are gathered in the copy first, so the owner hears of one new look and not of one
    // per category.
    lookChanged(copy);
    const QList<Skin> skins = Skin::all();
    if (!skins.isEmpty())
        skinChanged(skins[pick(skins.size())]);
}

void AppearanceView::resetLook()
{
    lookChanged(Look());
}

void AppearanceView::chooseSkin(const Skin& skin)
{
    setNotice(QString());
    skinChanged(skin);
}

// Writes the id into the field that the selected category points to. The copy starts from m_look,
// so a slider value that still waits for delivery is carried along.
void AppearanceView::chooseOption(const QString& id)
{
    setNotice(QString());
    Look copy = m_look;
    copy.*selected().key = id;
    lookChanged(copy);
}

// Changes only what the page shows, so the owner is not called. The body is rebuilt before
// refresh, because refresh pairs the newly selected category with the row and slider pointers of
// that body.
void AppearanceView::chooseCategory(int index)
{
    m_category = index;
    buildPartsBody();
    refresh();
}

void AppearanceView::chooseTattooSpot(const QString& id)
{
    Look copy = m_look;
    copy.tattooSpot = id;
    lookChanged(copy);
}

void AppearanceView::setSize(double value)
{
    const LookCategory c = selected();
    if (!c.size)
        return;
    // Halves away from zero, so stored sizes stay whole numbers.
    m_look.*c.size = std::round(value);
    // A running timer is left alone: the first move starts the 16 ms wait and later ones only
    // replace the value in m_look. Restarting it here would put off delivery for as long as the
    // knob keeps moving.
    if (!m_lookDue.isActive())
        m_lookDue.start();
    if (m_sizeValue)
        m_sizeValue->setText(sizeText(m_look.*c.size));
    for (PaintedButton* b : std::as_const(m_painted))
        b->update();
}

void AppearanceView::lookChanged(const Look& look)
{
    m_look = look;
    deliverLook();
}

// Hands over the look as it stands now. Stopping the timer first keeps a pending slider move from
// being delivered a second time, as its value is already in m_look.
void AppearanceView::deliverLook()
{
    m_lookDue.stop();
    if (m_given.onLook)
        m_given.onLook(m_look);
    refresh();
}

void AppearanceView::skinChanged(const Skin& skin)
{
    m_skinID = skin.id;
    if (m_given.onSkin)
        m_given.onSkin(skin);
    refresh();
}

void AppearanceView::setNotice(const QString& text)
{
    m_notice = text;
    if (m_noticeLabel) {
        m_noticeLabel->setText(text);
        m_noticeLabel->setVisible(!text.isEmpty());
    }
}

// ---- drawing ---------------------------------------------------------------

// Wheel turns that reach the page itself scroll the hub.
void AppearanceView::wheelEvent(QWheelEvent* event)
{
    // Restarts the latch that SidewaysWheel asks about through the function given in parts.
    // Ignoring the event then passes it on to the parent widget.
    m_pageWheel.start();
    event->ignore();
}

void AppearanceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_preview->feed(Skin::find(m_skinID), m_look);
}

void AppearanceView::refresh()
{
    m_preview->feed(Skin::find(m_skinID), m_look);
    m_previewArea->update();
    for (PaintedButton* b : std::as_const(m_painted))
        b->update();
    const LookCategory c = selected();
    // The row exists only while the tattoo category is open, and it stays hidden while the chosen
    // tattoo has the id "yok", since a spot then has nothing to place.
    if (m_tattooRow)
        m_tattooRow->setVisible(c.key == &Look::tattoo && m_look.tattoo != QLatin1String("yok"));
    for (int i = 0; i < m_slotTiles.size(); ++i)
        m_slotTiles[i]->setToolTip(savedIn(i) ? L("Giy", "Wear") : L("Boş: basınca kaydeder", "Empty: tap to save"));
    // The slider and its number are created together in buildPartsBody, so testing the slider
    // covers both.
    if (c.size && m_slider) {
        m_slider->setValue(m_look.*c.size);
        m_sizeValue->setText(sizeText(m_look.*c.size));
    }
}

// The whole content in the current language; the preview and the state
// stay as they are.
void AppearanceView::build()
{
    // These pointers lead into the tree that is about to go. They are cleared before new widgets
    // are made, so that buildPartsBody does not treat the old body as its own and refresh does not
    // touch old tiles.
    m_painted.clear();
    m_slotTiles.clear();
    m_tattooRow = nullptr;
    m_slider = nullptr;
    m_sizeValue = nullptr;
    m_partsBody = nullptr;
    // Takes the preview area out of the old content; otherwise it would be deleted along with it.
    m_previewArea->setParent(this);
    if (m_content) {
        m_content->hide();
        // The old tree lives until control returns to the event loop, so it is hidden now to keep
        // it from showing beside the new one.
        m_content->deleteLater();
    }

    auto* stack = new QWidget;
    QVBoxLayout* layout = Draw::column(stack, 14);
    layout->addWidget(header());
    layout->addWidget(m_previewArea);
    // Qt hides a widget when its parent is changed, so the area kept from the old tree must be
    // shown again.
    m_previewArea->show();
    layout->addWidget(new Section2(L("RENK", "COLOR"), swatches()));
    layout->addWidget(new Section2(L("KAYITLI AVATARLAR", "SAVED AVATARS"), avatars()));
    layout->addWidget(new Section2(L("PARÇALAR", "PARTS"), parts()));
    m_noticeLabel = Draw::label(m_notice, 12, Palette::tongue(), QFont::DemiBold);
    m_noticeLabel->setObjectName(QStringLiteral("notice"));
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setVisible(!m_notice.isEmpty());
    layout->addWidget(m_noticeLabel);

    m_content = new PanelCard(Accent::look(), stack);
    this->layout()->addWidget(m_content);
    refresh();
}

QWidget* AppearanceView::header()
{
    auto* buttons = new QWidget;
    QHBoxLayout* line = Draw::row(buttons, 6);
    auto* dice = AppearanceFaces::roundButton(QStringLiteral("dice.fill"), L("Rastgele", "Random"));
    dice->setObjectName(QStringLiteral("random"));
    connect(dice, &QAbstractButton::clicked, this, &AppearanceView::randomLook);
    auto* reset = AppearanceFaces::roundButton(QStringLiteral("arrow.counterclockwise"), L("Sıfırla", "Reset"));
    reset->setObjectName(QStringLiteral("reset"));
    connect(reset, &QAbstractButton::clicked, this, &AppearanceView::resetLook);
    line->addWidget(dice);
    line->addWidget(reset);
    return new PanelHeader(L("KARAKTER", "CHARACTER"), L("Zumbakını yarat", "Build your monster"), Accent::look(),
                           buttons);
}

QWidget* AppearanceView::swatches()
{
    auto* box = new QWidget;
    // Each swatch is its 36-point face with room for the ring 4 outside it,
    // so 2 between them keeps the faces 10 apart.
    QHBoxLayout* line = Draw::row(box, 2);
    for (const Skin& skin : Skin::all()) {
        // The lambda holds the id and compares it at paint time, so a change of skin needs only a
        // repaint to move the ring.
        auto* swatch = AppearanceFaces::swatch(skin, [this, id = skin.id] { return id == m_skinID; });
        connect(swatch, &QAbstractButton::clicked, this, [this, id = skin.id] { chooseSkin(Skin::find(id)); });
        m_painted.append(swatch);
        line->addWidget(swatch);
    }
    return box;
}

QWidget* AppearanceView::parts()
{
    auto* box = new QWidget;
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_partsLayout = Draw::column(box, 0);

    auto* chips = new QWidget;
    QHBoxLayout* line = Draw::row(chips, 6);
    const QList<LookCategory> all = LookCatalog::categories();
    for (int i = 0; i < all.size(); ++i) {
        auto* chip = AppearanceFaces::categoryChip(all[i].icon, all[i].title, [this, i] { return i == m_category; });
        chip->setObjectName(QStringLiteral("category%1").arg(i));
        connect(chip, &QAbstractButton::clicked, this, [this, i] { chooseCategory(i); });
        m_painted.append(chip);
        line->addWidget(chip);
    }
    m_chipRow = new QScrollArea;
    m_chipRow->setObjectName(QStringLiteral("categories"));
    m_chipRow->setFrameShape(QFrame::NoFrame);
    m_chipRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipRow->setWidget(chips);
    // The chips keep their own width instead of being squeezed into the viewport. This gives the
    // hidden horizontal bar a range, which the wheel filter relies on.
    m_chipRow->setWidgetResizable(false);
    m_chipRow->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which switches background filling on for the widget it receives.
    chips->setAutoFillBackground(false);
    m_chipRow->setFixedHeight(chips->sizeHint().height());
    // The timer is invalid until the page has first been scrolled. After that, turns within 400 ms
    // of the last page scroll are left to the page: at 250 ms the row stays still, at 500 ms it
    // moves.
    m_chipRow->viewport()->installEventFilter(new SidewaysWheel(m_chipRow, [this] {
        return m_pageWheel.isValid() && m_pageWheel.elapsed() < kWheelLatchMs;
    }));
    m_partsLayout->addWidget(m_chipRow);
    buildPartsBody();
    return box;
}

// The tiles of the selected category with its tattoo-spot and size rows.
void AppearanceView::buildPartsBody()
{
    if (!m_partsLayout)
        return;
    // Drops the old body's buttons from the repaint list while the body still exists to be asked
    // about them; left in, they would be updated after deletion. The category chips lie outside
    // the body and stay.
    m_painted.removeIf([this](PaintedButton* b) { return m_partsBody && m_partsBody->isAncestorOf(b); });
    if (m_partsBody) {
        m_partsBody->hide();
        m_partsBody->deleteLater();
    }
    m_tattooRow = nullptr;
    m_slider = nullptr;
    m_sizeValue = nullptr;

    const LookCategory c = selected();
    m_partsBody = new QWidget;
    QVBoxLayout* layout = Draw::column(m_partsBody, 0);
    layout->addSpacing(8 + 2);

    auto* tiles = new QWidget;
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < 3; ++i)
        grid->setColumnStretch(i, 1);
    // The tiles keep this member pointer rather than calling selected(), so they go on comparing
    // the field they were made for even when the category has changed.
    const auto key = c.key;
    for (int i = 0; i < c.options.size(); ++i) {
        const LookOption option = c.options[i];
        auto* tile = AppearanceFaces::optionTile(option.name, [this, key, id = option.id] { return m_look.*key == id; });
        tile->setObjectName(QStringLiteral("option:") + option.id);
        connect(tile, &QAbstractButton::clicked, this, [this, id = option.id] { chooseOption(id); });
        m_painted.append(tile);
        // Fills three to a row: option 4 lands in row 1, column 1. The equal stretch set above
        // keeps the tile width the same when a row is not full.
        grid->addWidget(tile, i / 3, i % 3);
    }
    layout->addWidget(tiles);

    if (c.key == &Look::tattoo) {
        m_tattooRow = new QWidget;
        m_tattooRow->setObjectName(QStringLiteral("tattooSpots"));
        auto* spots = Draw::row(m_tattooRow, 6);
        spots->setContentsMargins(0, 8 + 4, 0, 0);
        QLabel* label = Draw::label(L("Yeri", "Spot"), 11, Palette::muted(), QFont::DemiBold);
        label->setMinimumWidth(40); // wider for a longer word
        spots->addWidget(label);
        for (const LookOption& spot : LookCatalog::tattooSpots()) {
            auto* chip = AppearanceFaces::spotChip(spot.name, [this, id = spot.id] { return m_look.tattooSpot == id; });
            chip->setObjectName(QStringLiteral("spot:") + spot.id);
            connect(chip, &QAbstractButton::clicked, this, [this, id = spot.id] { chooseTattooSpot(id); });
            m_painted.append(chip);
            spots->addWidget(chip);
        }
        spots->addStretch(1);
        layout->addWidget(m_tattooRow);
    }

    if (c.size) {
        auto* sizeRow = new QWidget;
        sizeRow->setObjectName(QStringLiteral("sizeRow"));
        auto* line = Draw::row(sizeRow, 10);
        line->setContentsMargins(0, 8 + 4, 0, 0);
        QLabel* label = Draw::label(c.sizeLabel, 11, Palette::muted(), QFont::DemiBold);
        label->setMinimumWidth(66); // "Dimensione" needs more
        line->addWidget(label);
        m_slider = new SizeSlider(Palette::tongue());
        m_slider->setObjectName(QStringLiteral("size"));
        m_slider->setValue(m_look.*c.size);
        connect(m_slider, &SizeSlider::moved, this, &AppearanceView::setSize);
        // The last value is worn at once when the knob is let go.
        connect(m_slider, &SizeSlider::released, this, [this] {
            if (m_lookDue.isActive())
                deliverLook();
        });
        line->addWidget(m_slider, 1);
        QFont digits = Draw::font(11, QFont::Bold);
        m_sizeValue = new QLabel(sizeText(m_look.*c.size));
        m_sizeValue->setObjectName(QStringLiteral("sizeValue"));
        m_sizeValue->setFont(digits);
        QPalette pal = m_sizeValue->palette();
        pal.setColor(QPalette::WindowText, Palette::ink());
        m_sizeValue->setPalette(pal);
        // A fixed width keeps the slider from changing length as the number gains or loses a
        // digit.
        m_sizeValue->setFixedWidth(30);
        m_sizeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(m_sizeValue);
        layout->addWidget(sizeRow);
    }
    m_partsLayout->addWidget(m_partsBody);
}
