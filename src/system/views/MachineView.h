#pragma once

#include "system/AppLoad.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AppList;
class Defaults;
class DiskScanner;
class DiskSectionView;
class LegendEntry;
class LiveChart;
class MachineRing;
class MotionPreference;
class PanelHeader;
class QCheckBox;
class QHBoxLayout;
class Section2;
class StatusChip;
class StripChip;
class SystemMonitor;

// The hub's machine page: the memory pressure, a strip of free disk,
// network and battery, the memory and CPU rings, a chart of the last
// 90 seconds, the open apps with their load, the disk section and the
// switch of the strain alert. It samples only while it is on screen. It
// never closes an app itself: quitting goes to the owner's dialogs.
class MachineView : public QWidget {
    Q_OBJECT
public:
    struct Given {
        Defaults* settings = nullptr; // required: where the strain alert's switch is stored
        std::function<void(const RunningApp& app, const QString& name)> quit;
        std::function<void(const QList<RunningApp>& apps)> quitMany;
        // The strain alert was switched on or off (the setting is written first).
        std::function<void(bool on)> setWatch;
        // Shows a finding's files in the file manager.
        std::function<void(const QStringList& paths)> show;
        std::unique_ptr<SystemMonitor> monitor; // empty: one over this machine
        DiskScanner* disk = nullptr;            // the scanner the module keeps
        quint64 physicalMemory = 0;             // bytes; 0: this machine's
        int cores = 0;                          // 0: this machine's
        bool canQuit = true;                    // false: this desktop can't ask apps to quit
    };

    explicit MachineView(Given given, QWidget* parent = nullptr);
    ~MachineView() override;

    SystemMonitor& monitor() const { return *m_monitor; }
    DiskScanner& disk() const { return m_disk; }
    // Redraws from the monitor and the scanner.
    void refresh();
    void followMotion(MotionPreference& preference);
    void setReduceMotion(bool on);

    // Parts of the page.
    PanelHeader* header() const { return m_header; }
    StatusChip* statusChip() const { return m_chip; }
    QList<StripChip*> strip() const { return m_stripChips; }
    MachineRing* memoryRing() const { return m_memoryRing; }
    MachineRing* cpuRing() const { return m_cpuRing; }
    LiveChart* chart() const { return m_chart; }
    QList<LegendEntry*> legend() const { return {m_memoryLegend, m_cpuLegend}; }
    Section2* appsSection() const { return m_appsSection; }
    AppList* apps() const { return m_apps; }
    DiskSectionView* diskSection() const { return m_diskSection; }
    QCheckBox* watchSwitch() const { return m_watch; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void retranslate();

    Given m_given;
    std::unique_ptr<SystemMonitor> m_monitor;
    DiskScanner& m_disk;
    quint64 m_physical;
    int m_cores;
    bool m_reduceMotion = false;
    bool m_motionSet = false;

    PanelHeader* m_header;
    StatusChip* m_chip;
    QHBoxLayout* m_strip;
    QList<StripChip*> m_stripChips;
    MachineRing* m_memoryRing;
    MachineRing* m_cpuRing;
    Section2* m_chartSection;
    LegendEntry* m_memoryLegend;
    LegendEntry* m_cpuLegend;
    LiveChart* m_chart;
    Section2* m_appsSection;
    AppList* m_apps;
    Section2* m_diskSectionBox;
    DiskSectionView* m_diskSection;
    QCheckBox* m_watch;
};
