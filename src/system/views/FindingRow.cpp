/*
 * Builds one row from its own copy of the finding, in one of three forms. A place that needs
 * access gets the allow button and a hidden hint but no size; a finding with files gets its size
 * and the magnifier; any other gets its size alone. Pointers to parts that were not built stay
 * null, and sizeText() and hint() check for that. After construction only the hint changes.
 */
#include "system/views/FindingRow.h"

#include "belly/views/BellyWidgets.h"
#include "system/DiskFigures.h"
#include "system/DiskScanner.h"
#include "system/views/RoundButton.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

FindingRow::FindingRow(const DiskFinding& finding, QWidget* parent)
    : QWidget(parent)
    , m_finding(finding)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 7, 8, 7);
    row->setSpacing(10);
    row->setAlignment(Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* title = BellyWidgets::label(finding.title, 12, QFont::DemiBold, Palette::ink());
    top->addWidget(title, 1);
    if (!finding.needsAccess) {
        m_size = BellyWidgets::label(DiskScanner::size(finding.bytes), 12, QFont::Bold, Palette::ink());
        top->addWidget(m_size);
    }
    column->addLayout(top);
    auto* detail = BellyWidgets::label(finding.detail, 11, QFont::Normal, Palette::muted());
    detail->setWordWrap(true);
    column->addWidget(detail);
    row->addLayout(column, 1);

    // Needing access comes first: such a finding gets no magnifier even if it lists files.
    if (finding.needsAccess) {
        m_allow = Pill{Palette::rgb(1, 1, 1, 0.1), Palette::ink(), true}.makeBody(DiskFigures::allowTitle());
        m_allow->setToolTip(DiskFigures::allowTip());
        m_hint = BellyWidgets::label(QString(), 11, QFont::Normal, Palette::lavender());
        m_hint->setWordWrap(true);
        // Takes no room in the column until the button is clicked.
        m_hint->hide();
        column->addWidget(m_hint);
        // No settings pane grants access here: the row says how instead.
        connect(m_allow, &QAbstractButton::clicked, this, [this] {
            m_hint->setText(DiskFigures::permissionHint());
            m_hint->show();
        });
        row->addWidget(m_allow, 0, Qt::AlignTop);
    } else if (!finding.urls.isEmpty()) {
        m_show = new RoundButton(QStringLiteral("magnifyingglass"), DiskFigures::showTip());
        connect(m_show, &QAbstractButton::clicked, this, [this] {
            // Uses the stored copy, because the constructor's reference may be gone by the time of
            // the click.
            if (onShow)
                onShow(m_finding.urls);
        });
        row->addWidget(m_show, 0, Qt::AlignTop);
    }
    // The size hint is the least height, so the layout does not squeeze the wrapped text.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QString FindingRow::sizeText() const
{
    return m_size ? m_size->text() : QString();
}

QString FindingRow::hint() const
{
    // Looks at the hint's own visibility within the row, so it also works while the row itself is
    // not on screen.
    return m_hint && m_hint->isVisibleTo(this) ? m_hint->text() : QString();
}

void FindingRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Draw::tile(p, rect(), 10, Palette::rgb(1, 1, 1, 0.04));
}
