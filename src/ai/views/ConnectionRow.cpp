/*
 * Builds one row of widgets from a copy of a connection and paints a tile behind them. The
 * constructor does all the layout and fills in the values once; the row has no method to refresh
 * them later. Button clicks and menu choices end in the callbacks of m_actions, so what they lead
 * to is decided by whoever made the row.
 */
#include "ai/views/ConnectionRow.h"

#include "ai/views/StatusMark.h"
#include "base/Lang.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* text(const QString& s, int size, QFont::Weight weight, const QColor& colour)
{
    return Draw::label(s, size, colour, weight);
}

// The "In use" tag: a lavender capsule.
class Tag : public QLabel {
public:
    explicit Tag(const QString& s)
        : QLabel(s)
    {
        setFont(Draw::font(11, QFont::DemiBold));
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Palette::bottom());
        setPalette(pal);
        // The margins count towards the label's size, which leaves the capsule room around the
        // text.
        setContentsMargins(9, 5, 9, 5);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Draw::capsule(QRectF(rect())), Palette::lavender());
        // The capsule's painter has to end before the base class opens its own on the same widget.
        // The text is then drawn on top of the fill.
        p.end();
        QLabel::paintEvent(event);
    }
};

// The row's second line: at most two lines, the second ending in "…" when
// the text needs more (a detail in a longer language, a long model name).
// The label keeps the whole text.
class TwoLines : public QLabel {
public:
    TwoLines(const QString& s, const QColor& colour)
        : QLabel(s)
    {
        setFont(Draw::font(11));
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, colour);
        setPalette(pal);
        // With wrapping on, the height depends on the width, so the layout asks heightForWidth()
        // below.
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    int heightForWidth(int width) const override
    {
        // With a line spacing of 14, a text that wraps to 42 gets 28, and one that needs 14 keeps
        // 14.
        return std::min(QLabel::heightForWidth(width), 2 * fontMetrics().lineSpacing());
    }
    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        return {hint.width(), std::min(hint.height(), 2 * fontMetrics().lineSpacing())};
    }
    // A minimum width of 0 lets the layout squeeze this line in a narrow row instead of widening
    // the row to fit a long word.
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        const QFontMetrics metrics = fontMetrics();
        QTextLayout layout(text(), font());
        QTextOption option;
        // A long model name may have no spaces, so a break inside a word is allowed where no word
        // boundary fits.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QPair<int, int>> spans;
        // The width must be set before the next line is created, because it decides how many
        // characters this one takes. An invalid line means the text is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            spans.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        for (int i = 0; i < spans.size() && i < 2; ++i) {
            // The second line takes all the remaining text (-1), not just its own span, so that
            // eliding has something to cut. With spans (0, 20), (20, 18) and (38, 9) it starts out
            // as the 27 characters from position 20.
            QString shown = text().mid(spans[i].first, i == 1 ? -1 : spans[i].second).trimmed();
            if (i == 1 && spans.size() > 2)
                shown = metrics.elidedText(shown.simplified(), Qt::ElideRight, width());
            // drawText() takes the baseline, hence the ascent: with a spacing of 14 and an ascent
            // of 11, the lines sit at 11 and 25.
            p.drawText(QPoint(0, i * metrics.lineSpacing() + metrics.ascent()), shown);
        }
    }
};

} // namespace

ConnectionRow::ConnectionRow(const AIConnection& c, bool inUse, bool testing, Actions actions, QWidget* parent)
    : QFrame(parent)
    , m_connection(c)
    , m_inUse(inUse)
    , m_actions(std::move(actions))
    , m_mark(new StatusMark)
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(10);
    m_mark->setStatus(c.status, testing);
    line->addWidget(m_mark, 0, Qt::AlignVCenter);

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(text(c.name, 13, QFont::DemiBold, Palette::ink()));
    m_detail = new TwoLines(secondLine(c), Palette::muted());
    words->addWidget(m_detail);
    // The stretch of 1 gives the texts the spare width, which pushes the buttons to the right
    // edge.
    line->addLayout(words, 1);
    line->addSpacing(4);

    m_edit = new QToolButton;
    m_edit->setText(QStringLiteral("✎"));
    m_edit->setAutoRaise(true);
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setToolTip(L("Düzenle", "Edit"));
    m_edit->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                              .arg(Palette::muted().name()));
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (m_actions.edit)
            m_actions.edit();
    });
    line->addWidget(m_edit, 0, Qt::AlignVCenter);

    m_test = Pill{Palette::surface(), Palette::ink(), true}.makeBody(L("Dene", "Test"));
    // While a probe runs, this button cannot start another.
    m_test->setEnabled(!testing);
    connect(m_test, &QAbstractButton::clicked, this, [this] {
        if (m_actions.test)
            m_actions.test();
    });
    line->addWidget(m_test, 0, Qt::AlignVCenter);

    // Either m_tag or m_use is made. The other keeps its null default, so callers of inUseTag()
    // and useButton() must check for null.
    if (inUse) {
        m_tag = new Tag(L("Kullanılıyor", "In use"));
        line->addWidget(m_tag, 0, Qt::AlignVCenter);
    } else {
        m_use = Pill{Palette::tongue(), Palette::bottom(), true}.makeBody(L("Kullan", "Use"));
        connect(m_use, &QAbstractButton::clicked, this, [this] {
            if (m_actions.use)
                m_actions.use();
        });
        line->addWidget(m_use, 0, Qt::AlignVCenter);
    }
}

QString ConnectionRow::secondLine(const AIConnection& c)
{
    // A connection with neither model nor detail reads "no model  ·  Not tested yet".
    const QString model = c.model.isEmpty() ? L("model yok", "no model") : c.model;
    const QString detail = c.detail.isEmpty() ? L("Henüz denenmedi", "Not tested yet") : c.detail;
    return model + QStringLiteral("  ·  ") + detail;
}

QList<QPair<QString, std::function<void()>>> ConnectionRow::menuEntries() const
{
    // These two are listed even when their callbacks are unset, so whoever runs an entry must test
    // it first, as contextMenuEvent() does.
    QList<QPair<QString, std::function<void()>>> entries{{L("Kullan", "Use"), m_actions.use},
                                                         {L("Düzenle", "Edit"), m_actions.edit}};
    if (m_actions.remove)
        entries.append({L("Sil", "Remove"), m_actions.remove});
    return entries;
}

void ConnectionRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Each handler keeps its own copy of the callback, since the list from menuEntries() is gone
    // after the loop.
    for (const auto& [title, run] : menuEntries())
        menu.addAction(title, this, [run] {
            if (run)
                run();
        });
    menu.exec(event->globalPos());
}

void ConnectionRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_inUse ? Draw::faded(Palette::lavender(), 0.18) : Palette::surface();
    Draw::tile(p, QRectF(rect()), 12, fill);
}
