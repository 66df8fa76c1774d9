/*
 * Builds a one-row widget whose label texts, label visibility and bar fill are set from the
 * companion in refresh(), which runs at the end of construction and again on every show. refresh()
 * stores the progress as a fraction. LevelBar holds a pointer back to the strip and turns that
 * fraction into pixels through barFill() only when it paints, so a resize needs no new reading.
 * The button asks the companion for the report, and the companion passes it to whoever set its
 * openReport callback.
 */
#include "daily/views/CompanionStrip.h"

#include "base/Lang.h"
#include "daily/Companion.h"
#include "daily/WeekReport.h"
#include "daily/views/CardSymbols.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The thin bar towards the next level.
class LevelBar : public QWidget {
public:
    explicit LevelBar(const CompanionStrip* strip)
        : m_strip(strip)
    {
        setFixedHeight(5);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        p.fillPath(Draw::capsule(track), Draw::faded(Qt::white, 0.1));
        // The stub can be wider than a very narrow track, so the fill is cut to the track: at 4
        // pixels of width the bar fills 4, not 6.
        const QRectF fill(track.topLeft(), QSizeF(std::min(m_strip->barFill(), track.width()), track.height()));
        // The gradient spans the fill rather than the track, so both end colours show at any
        // progress.
        QLinearGradient colours(fill.topLeft(), fill.topRight());
        colours.setColorAt(0, Palette::tongue());
        colours.setColorAt(1, Palette::lavender());
        p.fillPath(Draw::capsule(fill), colours);
    }

private:
    const CompanionStrip* m_strip;
};

QLabel* label(const QFont& font)
{
    auto* l = new QLabel;
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Palette::ink());
    l->setPalette(pal);
    return l;
}

} // namespace

CompanionStrip::CompanionStrip(Companion& companion, QWidget* parent)
    : QWidget(parent)
    , m_companion(companion)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(10);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    m_level = label(Draw::font(11, QFont::Bold));
    m_flame = label(Draw::font(11, QFont::Bold));
    m_ice = label(Draw::font(11));
    m_ice->setText("🧊");
    line->addWidget(m_level);
    line->addWidget(m_flame);
    line->addWidget(m_ice);
    line->addStretch(1);
    column->addLayout(line);
    m_bar = new LevelBar(this);
    column->addWidget(m_bar);
    row->addLayout(column, 1);
    row->addSpacing(8);

    m_button = new SymbolButton(CardSymbols::path("bars"), L("Haftalık karne", "Weekly report"),
                                {Draw::font(11, QFont::DemiBold), Palette::lavender()});
    row->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        Companion& companion = m_companion;
        // Decided at the click, not at construction: true asks for the running week, and is passed
        // only when no last week is stored.
        companion.showReport(!companion.lastWeek().has_value());
    });
    // Comes last because refresh() uses the labels, the button, the bar and the layout.
    refresh();
}

double CompanionStrip::barFill() const
{
    // For a bar 200 wide, progress 0.5 gives 100, 0.01 gives 2 and is raised to the stub of 6, and
    // 1.4 is clamped to the full 200.
    return std::max(kBarStub, m_bar->width() * std::clamp(m_progress, 0.0, 1.0));
}

void CompanionStrip::refresh()
{
    const Companion& companion = m_companion;
    m_level->setText(WeekReport::levelLine(companion.level(), companion.levelName()));
    const int streak = companion.streak();
    m_flame->setVisible(streak >= 1);
    m_flame->setText("🔥 " + QString::number(streak));
    m_flame->setToolTip(QString::number(streak)
                        + L(" gündür üst üste birlikteyiz", " days in a row together"));
    m_ice->setVisible(companion.freezeAvailable());
    m_ice->setToolTip(L("Bu hafta bir seri dondurma hakkın var: bir gün gelmezsen serin kopmaz.",
                        "You have a streak freeze this week: miss a day and your streak survives."));
    m_button->setText(L("Haftalık karne", "Weekly report"));
    m_progress = companion.progress();
    // Laid out for the new texts now, before anything paints them.
    layout()->activate();
    m_bar->update();
}

void CompanionStrip::showEvent(QShowEvent* event)
{
    // Counts showings only: a direct call of refresh() leaves it as it is.
    ++m_tick;
    refresh();
    QWidget::showEvent(event);
}

void CompanionStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Draw::faded(Qt::white, 0.05));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}
