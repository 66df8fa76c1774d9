#pragma once

#include "system/DiskFigures.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class DiskScanner;
class FindingRow;
class MachineRing;
class PillLabel;
class QLabel;
class QVBoxLayout;
class ScanProgress;
class Sparkline;
class Spinner;
class SystemMonitor;
class UsageBar;

// The disk part of the machine page: how full the disk is, how free space
// moved since the page opened, and the read-only free-up-space scan with
// its button, progress and findings. It keeps no state of its own: it
// redraws from the scanner and the monitor. Nothing here changes a file.
class DiskSectionView : public QWidget {
    Q_OBJECT
public:
    DiskSectionView(DiskScanner& scanner, SystemMonitor& monitor, QWidget* parent = nullptr);

    void refresh();
    // Texts of the rows' own buttons follow the interface language.
    void retranslate();
    void setReduceMotion(bool on) { m_reduceMotion = on; }

    // Shows files in the file manager.
    std::function<void(const QStringList& paths)> onShow;

    DiskFigures::State state() const { return m_state; }
    MachineRing* ring() const { return m_ring; }
    PillLabel* scanButton() const { return m_scan; }
    PillLabel* stopButton() const { return m_stop; }
    Spinner* spinner() const { return m_spinner; }
    Sparkline* trend() const { return m_trend; }
    QString changeText() const;
    QColor changeColour() const { return m_changeColour; }
    ScanProgress* progress() const { return m_progress; }
    QString statusText() const;
    QString liveText() const;
    // The introduction or the no-findings text; empty while neither shows.
    QString message() const;
    UsageBar* usageBar() const { return m_bar; }
    QList<FindingRow*> rows() const { return m_rows; }
    QString footer() const;

private:
    void rebuildRows(const DiskReport& report);

    DiskScanner& m_scanner;
    SystemMonitor& m_monitor;
    bool m_reduceMotion = false;
    DiskFigures::State m_state = DiskFigures::State::neverScanned;

    MachineRing* m_ring;
    Spinner* m_spinner;
    PillLabel* m_stop;
    PillLabel* m_scan;
    QWidget* m_trendRow;
    Sparkline* m_trend;
    QLabel* m_change;
    QColor m_changeColour;
    QWidget* m_progressBlock;
    ScanProgress* m_progress;
    QLabel* m_status;
    QLabel* m_live;
    QWidget* m_resultBlock;
    QLabel* m_message;
    UsageBar* m_bar;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    QList<FindingRow*> m_rows;
    QList<QUuid> m_rowIds;
    QLabel* m_footer;
};
