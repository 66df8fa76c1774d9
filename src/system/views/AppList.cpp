/*
 * Shows the open apps as rows that can be ticked and quit, or a short message while there are
 * none. State changes end in refresh(), which rebuilds the view from m_apps, m_selection and the
 * quit permission. Rows are reused by app key, so they survive updates and reordering. Quitting
 * itself is left to the onQuit and onQuitMany callbacks, which are called from queued events
 * because a dialog may run inside them.
 */
#include "system/views/AppList.h"

#include "base/Lang.h"
#include "belly/views/BellyWidgets.h"
#include "system/MachineFigures.h"
#include "system/views/AppRow.h"
#include "system/views/TickButton.h"
#include "ui/Panel.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

AppList::AppList(QWidget* parent)
    : QWidget(parent)
    , m_pages(new QStackedLayout(this))
    , m_measuring(BellyWidgets::label(QString(), 12, QFont::Normal, Palette::muted()))
    , m_selectAll(new TickButton)
    , m_sorted(BellyWidgets::label(QString(), 10, QFont::Normal, Palette::muted()))
    , m_scroll(new QScrollArea)
    , m_summary(BellyWidgets::label(QString(), 11, QFont::Normal, Palette::muted()))
    , m_quitSelected(Pill{Palette::tongue(), Palette::bottom(), true}.makeBody(QString()))
{
    auto* measuringPage = new QWidget;
    auto* measuringColumn = new QVBoxLayout(measuringPage);
    measuringColumn->setContentsMargins(0, 0, 0, 0);
    measuringColumn->addWidget(m_measuring);
    measuringColumn->addStretch(1);

    auto* listPage = new QWidget;
    auto* column = new QVBoxLayout(listPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(m_selectAll);
    header->addStretch(1);
    header->addWidget(m_sorted);
    column->addLayout(header);

    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 4, 0);
    m_rowsLayout->setSpacing(6);
    // The stretch stays behind the rows and pushes them to the top; refresh() inserts rows before
    // it.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(rows);
    rows->setAutoFillBackground(false); // the scroll area fills it; the card must show
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFixedHeight(150);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: rgba(255,255,255,10); width: 6px; border-radius: 3px; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 3px; min-height: 20px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    column->addWidget(m_scroll);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_summary);
    bar->addStretch(1);
    bar->addWidget(m_quitSelected);
    column->addLayout(bar);

    // The order sets the page numbers refresh() uses: 0 for the message, 1 for the list.
    m_pages->addWidget(measuringPage);
    m_pages->addWidget(listPage);

    connect(m_selectAll, &QAbstractButton::clicked, this, [this] {
        m_selection.toggleAll(m_apps);
        refresh();
    });
    // Queued, so the button has finished its click before a dialog can open.
    connect(m_quitSelected, &QAbstractButton::clicked, this, &AppList::quitSelected, Qt::QueuedConnection);
    // Fills in the texts left empty above and brings the view to its first state.
    retranslate();
}

// Reads the layout rather than m_rows, because the hash has no display order. The stretch has no
// widget, so the cast skips it.
QList<AppRow*> AppList::rows() const
{
    QList<AppRow*> out;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto* row = qobject_cast<AppRow*>(m_rowsLayout->itemAt(i)->widget()))
            out << row;
    }
    return out;
}

QString AppList::summary() const
{
    return m_summary->text();
}

QString AppList::placeholder() const
{
    return m_measuring->text();
}

void AppList::retranslate()
{
    m_sorted->setText(L("hafızaya göre sıralı", "sorted by memory"));
    m_quitSelected->setText(L("Seçilenleri kapat", "Quit selected"));
    m_quitSelected->updateGeometry();
    refresh();
}

void AppList::setQuitAllowed(bool allowed, const QString& reason)
{
    m_quitAllowed = allowed;
    m_quitReason = reason;
    m_quitSelected->setToolTip(allowed ? QString() : reason);
    // Existing rows are told here; rows made later get the stored values in refresh().
    for (AppRow* row : std::as_const(m_rows))
        row->setQuitAllowed(allowed, reason);
    refresh();
}

void AppList::setApps(const QList<AppLoad>& apps, int cores, bool measured)
{
    m_apps = apps;
    m_cores = cores;
    m_measured = measured;
    // Drops ticks of apps no longer listed before the summary and the quit button are worked out
    // from them.
    m_selection.prune(m_apps);
    refresh();
}

void AppList::refresh()
{
    m_pages->setCurrentIndex(m_apps.isEmpty() ? 0 : 1);
    m_measuring->setText(m_measured ? L("Açık uygulama bulamadım.", "No open apps found.")
                                    : L("Ölçüyorum...", "Measuring..."));

    // Rows are kept by app, so a refresh moves them instead of making new ones.
    QHash<AppSelection::Key, AppRow*> kept;
    const quint64 top = MachineFigures::top(m_apps);
    for (int i = 0; i < m_apps.size(); ++i) {
        const AppLoad& load = m_apps[i];
        const AppSelection::Key key = AppSelection::keyOf(load.app);
        // Taking the row out of m_rows leaves there, after the loop, just the rows whose apps are
        // gone.
        AppRow* row = m_rows.take(key);
        if (!row) {
            row = new AppRow;
            // Copied into the handler, because the load it comes from belongs to a list that the
            // next setApps() replaces.
            const RunningApp app = load.app;
            row->onToggle = [this, app] {
                m_selection.toggle(app);
                refresh();
            };
            // Captures the key and looks the app up again when the queued call runs, so the
            // callback gets the current entry, and nothing happens if the app has left the list by
            // then.
            row->onQuit = [this, key] {
                // After the click is done with: the dialog's own event loop
                // may refresh the list and take this row away.
                QMetaObject::invokeMethod(
                    this,
                    [this, key] {
                        for (const AppLoad& a : std::as_const(m_apps)) {
                            if (AppSelection::keyOf(a.app) == key && onQuit) {
                                const AppLoad chosen = a; // the list may change under the dialog
                                onQuit(chosen.app, chosen.name);
                                return;
                            }
                        }
                    },
                    Qt::QueuedConnection);
            };
            row->setQuitAllowed(m_quitAllowed, m_quitReason);
        }
        // Reused rows get the new figures as well; the bar is scaled against the top value of this
        // refresh.
        row->set(load, MachineFigures::figures(load, m_cores), MachineFigures::barFraction(load.memory, top),
                 m_selection.isTicked(load.app));
        kept.insert(key, row);
        // Moves a row only when it is out of place. With A, B, C on screen and B, A, C wanted, B
        // is moved to 0 and the others already fit. A new row has index -1 and is always inserted.
        if (m_rowsLayout->indexOf(row) != i) {
            m_rowsLayout->removeWidget(row);
            m_rowsLayout->insertWidget(i, row);
        }
    }
    for (AppRow* gone : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(gone);
        // Hidden at once but deleted later: this may run inside a row's own click handler, and the
        // row would stay visible until the deletion.
        gone->hide();
        gone->deleteLater();
    }
    m_rows = std::move(kept);

    const bool all = m_selection.allTicked(m_apps);
    m_selectAll->set(all, AppSelection::toggleAllTitle(all));
    const QList<AppLoad> ticked = m_selection.ticked(m_apps);
    m_summary->setText(AppSelection::summary(ticked));
    // Needs both the permission and at least one ticked app still in the list.
    m_quitSelected->setEnabled(m_quitAllowed && !ticked.isEmpty());
}

void AppList::quitSelected()
{
    // Collected into its own list before the callback, during which a dialog may let setApps()
    // change m_apps and the selection.
    QList<RunningApp> apps;
    for (const AppLoad& a : m_selection.ticked(m_apps))
        apps << a.app;
    if (!apps.isEmpty() && onQuitMany)
        onQuitMany(apps);
    // Emptied whatever the answer.
    m_selection.clear();
    refresh();
}
