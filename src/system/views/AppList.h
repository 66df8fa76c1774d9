#pragma once

#include "system/AppLoad.h"
#include "system/AppSelection.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class AppRow;
class PillLabel;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class TickButton;

// The open apps of the machine page with their load, largest memory first:
// tick some and quit them together, or quit one from its row. Quitting only
// hands the apps on; the owner asks before anything is closed.
class AppList : public QWidget {
    Q_OBJECT
public:
    explicit AppList(QWidget* parent = nullptr);

    // `measured`: a sample is in, so an empty list means no open app.
    void setApps(const QList<AppLoad>& apps, int cores, bool measured = true);
    // Without a polite close request on this desktop, no app can be quit:
    // the buttons are off and say why.
    void setQuitAllowed(bool allowed, const QString& reason);
    void retranslate();

    std::function<void(const RunningApp& app, const QString& name)> onQuit;
    std::function<void(const QList<RunningApp>& apps)> onQuitMany;

    const AppSelection& selection() const { return m_selection; }
    const QList<AppLoad>& apps() const { return m_apps; }
    // The rows in list order.
    QList<AppRow*> rows() const;
    TickButton* selectAllButton() const { return m_selectAll; }
    PillLabel* quitSelectedButton() const { return m_quitSelected; }
    QString summary() const;
    QString placeholder() const;
    bool measuring() const { return !m_measured; }

private:
    void refresh();
    void quitSelected();

    QList<AppLoad> m_apps;
    bool m_measured = false;
    int m_cores = 1;
    AppSelection m_selection;
    bool m_quitAllowed = true;
    QString m_quitReason;

    QStackedLayout* m_pages;
    QLabel* m_measuring;
    TickButton* m_selectAll;
    QLabel* m_sorted;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rowsLayout;
    QHash<AppSelection::Key, AppRow*> m_rows;
    QLabel* m_summary;
    PillLabel* m_quitSelected;
};
