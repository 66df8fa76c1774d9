/*
 * Builds its widgets once in the constructor; afterwards refresh() fills, shows and hides them
 * from the scanner and the monitor. The two buttons only start or cancel a scan. Nothing here
 * listens for changes, so the owner has to call refresh() when the scanner or the monitor has
 * something new. The progress block and the result block take turns, and the finding rows are the
 * only widgets replaced later. Both sources are held by reference and must outlive the view.
 */
#include "system/views/DiskSectionView.h"

#include "base/Lang.h"
#include "belly/views/BellyWidgets.h"
#include "system/DiskScanner.h"
#include "system/SystemMonitor.h"
#include "system/views/FindingRow.h"
#include "system/views/MachineRing.h"
#include "system/views/ScanProgress.h"
#include "system/views/Sparkline.h"
#include "system/views/Spinner.h"
#include "system/views/UsageBar.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"
#include "ui/SystemColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The widgets start without a parent and get one when their layout is attached. m_rowsLayout is
// built on m_rowsBox, so m_rowsBox has to stay declared before it in the class: members are
// initialised in that order.
DiskSectionView::DiskSectionView(DiskScanner& scanner, SystemMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , m_scanner(scanner)
    , m_monitor(monitor)
    , m_ring(new MachineRing)
    , m_spinner(new Spinner)
    , m_stop(Pill{Palette::rgb(1, 1, 1, 0.1), Palette::ink(), true}.makeBody(QString()))
    , m_scan(Pill{Palette::tongue(), Palette::bottom(), true}.makeBody(QString()))
    , m_trendRow(new QWidget)
    , m_trend(new Sparkline)
    , m_change(BellyWidgets::label(QString(), 11, QFont::DemiBold, Palette::ink()))
    , m_progressBlock(new QWidget)
    , m_progress(new ScanProgress)
    , m_status(BellyWidgets::label(QString(), 11, QFont::Normal, Palette::muted()))
    , m_live(BellyWidgets::label(QString(), 11, QFont::Normal, Palette::muted()))
    , m_resultBlock(new QWidget)
    , m_message(BellyWidgets::label(QString(), 11, QFont::Normal, Palette::muted()))
    , m_bar(new UsageBar)
    , m_rowsBox(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsBox))
    , m_footer(BellyWidgets::label(QString(), 10, QFont::Normal, Palette::muted()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(m_ring, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    // Equal stretches above and below keep the buttons centred beside the ring. Hidden widgets
    // take no room, so the spinner with the stop button, or the scan button alone, sits in the
    // middle.
    buttons->addStretch(1);
    buttons->addWidget(m_spinner, 0, Qt::AlignRight);
    buttons->addWidget(m_stop, 0, Qt::AlignRight);
    buttons->addWidget(m_scan, 0, Qt::AlignRight);
    buttons->addStretch(1);
    header->addLayout(buttons);
    column->addLayout(header);

    auto* trendRow = new QHBoxLayout(m_trendRow);
    trendRow->setContentsMargins(0, 0, 0, 0);
    trendRow->setSpacing(10);
    m_trend->setFixedHeight(26);
    trendRow->addWidget(m_trend, 1);
    // At least 120 wide; a longer language's text ("Spazio libero stabile")
    // takes what it needs from the sparkline.
    m_change->setMinimumWidth(120);
    m_change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    trendRow->addWidget(m_change);
    column->addWidget(m_trendRow);

    auto* progress = new QVBoxLayout(m_progressBlock);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(5);
    progress->addWidget(m_progress);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_live);
    progress->addLayout(statusRow);
    column->addWidget(m_progressBlock);

    auto* result = new QVBoxLayout(m_resultBlock);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(6);
    m_message->setWordWrap(true);
    result->addWidget(m_message);
    result->addWidget(m_bar);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    result->addWidget(m_rowsBox);
    m_footer->setWordWrap(true);
    result->addWidget(m_footer);
    column->addWidget(m_resultBlock);

    connect(m_scan, &QAbstractButton::clicked, this, [this] { m_scanner.scan(); });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_scanner.cancel(); });
    // Fills the texts and hides the unused block before the view is first shown.
    refresh();
}

QString DiskSectionView::changeText() const
{
    return m_change->text();
}

QString DiskSectionView::statusText() const
{
    return m_status->text();
}

QString DiskSectionView::liveText() const
{
    return m_live->text();
}

QString DiskSectionView::message() const
{
    // Asks only whether the message is hidden within its block, so the answer does not depend on
    // the window being on screen.
    return m_message->isVisibleTo(m_resultBlock) ? m_message->text() : QString();
}

QString DiskSectionView::footer() const
{
    return m_footer->isVisibleTo(m_resultBlock) ? m_footer->text() : QString();
}

void DiskSectionView::refresh()
{
    using DiskFigures::State;
    const std::optional<DiskReport>& report = m_scanner.report();
    // Worked out once, so the buttons, the blocks and the message all follow the same state within
    // one refresh.
    m_state = DiskFigures::state(m_scanner.scanning(), report, m_scanner.wasCancelled());
    const bool scanning = m_state == State::scanning;

    const DiskFigures::Volume volume =
        DiskFigures::volume(m_monitor.diskTotal(), m_monitor.diskFree(), m_scanner.total(), m_scanner.free());
    m_ring->setValue(volume.usedFraction, !m_reduceMotion);
    // "Disk" in Turkish and English alike; the other languages say their word.
    m_ring->setTexts(L("Disk", "Disk"), DiskFigures::ringDetail(volume));

    m_spinner->setVisible(scanning);
    m_stop->setVisible(scanning);
    m_scan->setVisible(!scanning);
    m_stop->setText(DiskFigures::stopTitle());
    m_scan->setText(DiskFigures::scanTitle(report.has_value()));
    // The titles change length with the language, and the scan title also depends on whether a
    // report exists, so the layout has to ask for their sizes again.
    m_stop->updateGeometry();
    m_scan->updateGeometry();

    // Compares free space now with free space when the page opened. The text has three colours,
    // for freed, used and neither; the line has only two, so without a fall it is green even where
    // the text is in the plain ink colour.
    const DiskFigures::Change change = DiskFigures::change(m_monitor.diskFreeAtOpen(), m_monitor.diskFree());
    m_trendRow->setToolTip(DiskFigures::trendTip());
    m_trend->set(DiskFigures::trend(m_monitor.diskFreeHistory()),
                 change.falling() ? Palette::tongue() : SystemColor::green(), true);
    m_change->setText(change.text);
    m_changeColour = change.tone == DiskFigures::Change::Tone::freed ? SystemColor::green()
                     : change.tone == DiskFigures::Change::Tone::used ? Palette::tongue()
                                                                       : Palette::ink();
    BellyWidgets::setColour(m_change, m_changeColour);

    m_progressBlock->setVisible(scanning);
    m_resultBlock->setVisible(!scanning);
    // During a scan only the live figures are updated. The early return leaves the rows of the
    // last report untouched in the hidden block, where rebuildRows() can keep them if the ids turn
    // out the same.
    if (scanning) {
        m_progress->setFraction(m_scanner.liveFraction(), !m_reduceMotion);
        m_status->setText(m_scanner.status());
        m_live->setText(DiskFigures::liveCount(m_scanner.liveFiles(), m_scanner.liveBytes()));
        return;
    }
    // Emptied without a glide while hidden, so the next scan does not start with the bar sliding
    // back from the old fraction.
    m_progress->setFraction(0, false);

    // Without a report the introduction stands alone; a report without findings shows its message
    // and the footer; findings show the bar, the rows and the footer.
    const bool findings = m_state == State::findings;
    m_message->setVisible(!findings);
    m_bar->setVisible(findings);
    m_rowsBox->setVisible(findings);
    m_footer->setVisible(report.has_value());
    if (!report) {
        m_message->setText(DiskFigures::introduction());
        // One label serves both messages, so each branch sets font and colour as well as text.
        // Otherwise the look of the other message would remain.
        m_message->setFont(Draw::font(11));
        BellyWidgets::setColour(m_message, Palette::muted());
        // An empty report removes rows left from an earlier one.
        rebuildRows({});
        return;
    }
    if (!findings) {
        m_message->setText(DiskFigures::emptyText(m_scanner.wasCancelled()));
        m_message->setFont(Draw::font(12));
        BellyWidgets::setColour(m_message, Palette::ink());
    }
    m_bar->setReport(*report);
    rebuildRows(*report);
    m_footer->setText(DiskFigures::footer(*report, m_scanner.wasCancelled()));
}

void DiskSectionView::retranslate()
{
    // Forgetting the ids makes the next comparison in rebuildRows() fail, so existing rows are
    // made anew in the current language. During a scan refresh() returns before that step, and the
    // rebuild waits for a later refresh.
    m_rowIds.clear();
    refresh();
}

void DiskSectionView::rebuildRows(const DiskReport& report)
{
    // The same ids in the same order keep the existing widgets, so frequent refreshes do not tear
    // down the rows or close a permission hint the user has opened. It also means that a finding
    // changed under an unchanged id is not redrawn.
    QList<QUuid> ids;
    for (const DiskFinding& f : report.findings)
        ids << f.id;
    if (ids == m_rowIds)
        return;
    m_rowIds = ids;
    // Each old row leaves the layout and is hidden at once, but is deleted only when control
    // returns to the event loop, so a row whose own click led here is not destroyed in the middle
    // of its handler.
    for (FindingRow* row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const DiskFinding& f : report.findings) {
        auto* row = new FindingRow(f);
        // onShow is looked up at the click, so the owner may set or replace it after the rows
        // exist.
        row->onShow = [this](const QStringList& paths) {
            if (onShow)
                onShow(paths);
        };
        m_rowsLayout->addWidget(row);
        m_rows << row;
    }
}
