/*
 * Builds the history page as a column of cards inside a scroll area, with a message widget taking
 * its place when there is nothing to list. The constructor makes both views once, while rebuild()
 * throws the column away and makes a new one from the store, filling m_rows with the texts and
 * buttons it created. Clicking an undo button changes nothing here: it emits undo() with the bite,
 * and the rows stay as they are until rebuild() runs again. The small widget classes above
 * HistoryList only paint backgrounds and the arrow.
 */
#include "belly/views/HistoryList.h"

#include "belly/Inventory.h"
#include "belly/Store.h"
#include "belly/views/BellyWidgets.h"
#include "base/Lang.h"
#include "base/Plural.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kScrollHeight = 340;
constexpr int kEmptyHeight = 300;

class RowCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::surface());
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

class ArrowMark : public QWidget {
public:
    // `down` picks both the arrow's direction and its colour; rebuild() passes true for bites of
    // kind "ye".
    ArrowMark(bool down, QWidget* parent)
        : QWidget(parent)
        , m_down(down)
    {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The half-pixel inset turns the 18 by 18 widget into a 17 by 17 circle area, so the
        // antialiased edge is not clipped at the widget's border.
        BellyWidgets::paintCircleArrow(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_down,
                                       m_down ? Palette::lavender() : Palette::tongue(), Palette::bottom());
    }

private:
    bool m_down;
};

class WellScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A scroll area's paint event is delivered for its viewport, so the painter must be opened
        // on viewport() and not on the scroll area itself.
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::well());
        p.drawRoundedRect(QRectF(viewport()->rect()), 14, 14);
    }
};

} // namespace

HistoryList::HistoryList(QWidget* parent)
    : QWidget(parent)
    , m_empty(new WellMessage(kEmptyHeight, this))
    , m_scroll(new WellScroll(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_empty);
    layout->addWidget(m_scroll);
    m_scroll->setFixedHeight(kScrollHeight);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport must not fill itself, or its square background would show at the corners of the
    // rounded well painted by WellScroll.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 8px 2px 8px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_scroll->hide();
}

bool HistoryList::emptyShown() const
{
    // isHidden() reads the widget's own flag, which rebuild() sets. isVisible() would also be
    // false whenever a parent is hidden, so the answer would depend on whether the page is on
    // screen.
    return !m_empty->isHidden();
}

void HistoryList::rebuild(const Store& store, const QDateTime& now)
{
    // Cleared first because the entries hold raw pointers to undo buttons that go away with the
    // old column.
    m_rows.clear();
    // Later: a row's own undo button may be what asked for this rebuild.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    // Stays null when the history is empty, since the early return below comes before a new column
    // is made.
    m_column = nullptr;

    const QList<Bite>& history = store.history();
    m_empty->setTexts(L("Henüz geçmiş yok", "No history yet"),
                      L("Zumbak bir şey yiyince ya da tükürünce burada görünür.",
                        "Shows up here when the monster eats or spits something."));
    m_empty->setVisible(history.isEmpty());
    m_scroll->setVisible(!history.isEmpty());
    if (history.isEmpty())
        return;

    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    // mid() stops at the end of a shorter list: 55 bites give 40 rows, 7 bites give 7.
    for (const Bite& bite : history.mid(0, kShown)) {
        RowParts parts;
        parts.bite = bite;
        parts.down = bite.kind == QLatin1String("ye");
        parts.title = Inventory::historyTitle(bite);
        parts.summary = Inventory::historySummary(bite);
        parts.time = Inventory::relativeTime(bite.date, now);

        auto* card = new RowCard(m_column);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(10);
        row->addWidget(new ArrowMark(parts.down, card), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(BellyWidgets::label(parts.title, 13, QFont::DemiBold, Palette::ink(), card));
        // The summary is elided and its column has stretch 1, so a long text gives way to the time
        // and the undo button, which have stretch 0.
        texts->addWidget(new ElidedLabel(parts.summary, Draw::font(11), Palette::muted(), card));
        row->addLayout(texts, 1);
        row->addWidget(BellyWidgets::label(parts.time, 11, QFont::Normal, Palette::muted(), card), 0, Qt::AlignVCenter);
        if (parts.down) {
            // Asks the store what is still left of this bite. When nothing is, the row gets no
            // button and parts.undo stays null, so callers of row() must check it.
            const QList<EatenFile> left = store.remaining(bite);
            if (!left.isEmpty()) {
                parts.undo = Pill{Palette::tongue(), Palette::bottom(), true}.makeBody(L("Geri al", "Undo"), card);
                const QStringList values{QString::number(left.size())};
                parts.undo->setToolTip(Plural::pick(left.size(),
                                                    L("Bu lokmadaki \\(r) dosyayı eski yerine koyar",
                                                      "Puts \\(r) file back where it was", values),
                                                    L("Bu lokmadaki \\(r) dosyayı eski yerine koyar",
                                                      "Puts these \\(r) files back where they were", values)));
                // The bite is captured by value, because the loop's reference and the row itself
                // may be gone by the time of a click. The lambda lives as long as its button,
                // which is why the old column is deleted later and not at once.
                connect(parts.undo, &QAbstractButton::clicked, this, [this, bite] { emit undo(bite); });
                row->addWidget(parts.undo, 0, Qt::AlignVCenter);
            }
        }
        column->addWidget(card);
        // Appended in the order the cards are added, so row(0) describes the top card.
        m_rows.push_back(parts);
    }
    column->addStretch(1);
    m_scroll->setWidget(m_column);
    // Has to follow setWidget(), because QScrollArea turns autoFillBackground on for the widget it
    // is given.
    m_column->setAutoFillBackground(false); // the well shows through
}
