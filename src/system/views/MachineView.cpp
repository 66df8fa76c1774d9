/*
 * Builds the machine page once and then keeps it current from two sources, the system monitor and
 * the disk scanner. The constructor creates the widgets, wires their callbacks to the functions in
 * Given and ends in retranslate(), which sets the fixed texts and calls refresh(). From then on
 * each change of the monitor runs refresh(), which pushes figures into the existing widgets, and a
 * change of the scanner redraws just the disk section. Showing and hiding the page starts and
 * stops the monitor.
 */
#include "system/views/MachineView.h"

#include "base/Formats.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/MotionPreference.h"
#include "system/AppCloser.h"
#include "system/DiskScanner.h"
#include "system/MachineFigures.h"
#include "system/ProcFs.h"
#include "system/SystemMonitor.h"
#include "system/SystemWatch.h"
#include "system/views/AppList.h"
#include "system/views/DiskSectionView.h"
#include "system/views/LegendEntry.h"
#include "system/views/LiveChart.h"
#include "system/views/MachineRing.h"
#include "system/views/StatusChip.h"
#include "system/views/StripChip.h"
#include "belly/views/BellyWidgets.h"
#include "ui/Accent.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/PanelCard.h"
#include "ui/PanelHeader.h"
#include "ui/Section2.h"
#include "ui/WrapCheckBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// What a section's content gets of the card: the card's padding and the
// section's own come off the card's width.
constexpr int kSectionContent = int(Panel::kCardWidth - 2 * Panel::kCardPadding - 2 * 12);

// Hands back the widget it was given, so that the call can stand inside the constructor call of a
// Section2.
QWidget* fixedWidth(QWidget* content)
{
    content->setFixedWidth(kSectionContent);
    return content;
}

} // namespace

// The initialisers depend on the order of the members: m_given comes first because the next four
// read it, and m_diskSection needs m_disk and m_monitor ready. The monitor is moved out, so
// m_given.monitor is empty afterwards and m_monitor is the one to use. given.disk is dereferenced
// without a fallback and must not be null, and it has to outlive the page, which keeps just a
// reference. A memory size or core count of 0 is replaced by this machine's own.
MachineView::MachineView(Given given, QWidget* parent)
    : QWidget(parent)
    , m_given(std::move(given))
    , m_monitor(m_given.monitor ? std::move(m_given.monitor) : std::make_unique<SystemMonitor>())
    , m_disk(*m_given.disk)
    , m_physical(m_given.physicalMemory ? m_given.physicalMemory : ProcFs().memoryTotal())
    , m_cores(m_given.cores > 0 ? m_given.cores : MachineFigures::activeCores())
    , m_chip(new StatusChip)
    , m_memoryRing(new MachineRing)
    , m_cpuRing(new MachineRing)
    , m_memoryLegend(new LegendEntry(Palette::tongue()))
    , m_cpuLegend(new LegendEntry(Accent::second()))
    , m_chart(new LiveChart(SystemMonitor::kHistory))
    , m_apps(new AppList)
    , m_diskSection(new DiskSectionView(m_disk, *m_monitor))
    , m_watch(new WrapCheckBox)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_header = new PanelHeader(QString(), QString(), Accent::machine(), m_chip);
    column->addWidget(m_header);

    m_strip = new QHBoxLayout;
    m_strip->setSpacing(8);
    column->addLayout(m_strip);

    auto* rings = new QHBoxLayout;
    rings->setSpacing(12);
    rings->addWidget(m_memoryRing, 1);
    rings->addWidget(m_cpuRing, 1);
    column->addLayout(rings);

    auto* chartBox = new QWidget;
    auto* chartColumn = new QVBoxLayout(chartBox);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    // The overhang taken off the gap here is added to the chart's height below, so gap and chart
    // together stay 118 high whatever the overhang is.
    chartColumn->setSpacing(8 - LiveChart::overhang);
    auto* legendRow = new QHBoxLayout;
    legendRow->setSpacing(14);
    legendRow->addWidget(m_memoryLegend);
    legendRow->addWidget(m_cpuLegend);
    legendRow->addStretch(1);
    chartColumn->addLayout(legendRow);
    m_chart->setFixedHeight(110 + LiveChart::overhang);
    chartColumn->addWidget(m_chart);
    m_chartSection = new Section2(QString(), fixedWidth(chartBox));
    column->addWidget(m_chartSection);

    m_appsSection = new Section2(QString(), fixedWidth(m_apps));
    column->addWidget(m_appsSection);
    m_diskSectionBox = new Section2(QString(), fixedWidth(m_diskSection));
    column->addWidget(m_diskSectionBox);

    BellyWidgets::setColour(m_watch, Palette::ink());
    m_watch->setFont(Draw::font(12));
    column->addWidget(m_watch);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PanelCard(Accent::machine(), body, this));

    // The owner may leave any of its functions empty, and calling an empty std::function throws,
    // hence the test in each forwarder.
    m_apps->onQuit = [this](const RunningApp& app, const QString& name) {
        if (m_given.quit)
            m_given.quit(app, name);
    };
    m_apps->onQuitMany = [this](const QList<RunningApp>& apps) {
        if (m_given.quitMany)
            m_given.quitMany(apps);
    };

    Q_ASSERT(m_given.settings);
    Defaults& settings = *m_given.settings;
    // Set before toggled is connected, so that loading the stored state is not taken for a click
    // and written back.
    m_watch->setChecked(SystemWatch::enabledSetting.read(settings));
    connect(m_watch, &QCheckBox::toggled, this, [this](bool on) {
        // The setting first, then its owner reacts.
        SystemWatch::enabledSetting.write(*m_given.settings, on);
        if (m_given.setWatch)
            m_given.setWatch(on);
    });
    // The setting can also change elsewhere, such as on the settings page, and the tick box has to
    // follow.
    connect(&settings, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Lang::key)) {
            retranslate();
        } else if (key == QLatin1String(SystemWatch::enabledKey)) {
            // Without the blocker setChecked() would emit toggled, which writes the setting again
            // and calls setWatch for a change the user did not make here.
            const QSignalBlocker quiet(m_watch);
            m_watch->setChecked(SystemWatch::enabledSetting.read(*m_given.settings));
        }
    });
    connect(m_monitor.get(), &SystemMonitor::changed, this, &MachineView::refresh);
    // The scanner reports straight to the disk section, so its progress does not redraw the rings,
    // chart and app list.
    connect(&m_disk, &DiskScanner::changed, m_diskSection, &DiskSectionView::refresh);
    m_diskSection->onShow = [this](const QStringList& paths) {
        if (m_given.show)
            m_given.show(paths);
    };
    // Comes last because it reaches into nearly all the widgets created above, whose section
    // titles are still empty.
    retranslate();
}

MachineView::~MachineView()
{
    // Once the QWidget base is being destroyed, this class's hideEvent() can no longer run, so
    // sampling is ended here.
    m_monitor->stop();
}

// The desktop's preference counts just until setReduceMotion() is called. That sets m_motionSet,
// which nothing clears, so later reports are ignored.
void MachineView::followMotion(MotionPreference& preference)
{
    preference.reduced(this, [this](bool reduced) {
        if (m_motionSet)
            return;
        // The rings take this flag at the next refresh(), whereas the disk section keeps a copy of
        // its own and has to be told.
        m_reduceMotion = reduced;
        m_diskSection->setReduceMotion(reduced);
    });
}

void MachineView::setReduceMotion(bool on)
{
    m_motionSet = true;
    m_reduceMotion = on;
    m_diskSection->setReduceMotion(on);
}

void MachineView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Samples only while on screen: one at once, then every 1.5 s.
    m_monitor->start();
    // The page may have been hidden for long, so the volume's figures are asked for anew at each
    // showing.
    m_disk.refreshVolume();
}

void MachineView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_monitor->stop();
}

// Runs at construction and whenever the language setting changes. It ends in refresh() because the
// ring titles, legends and app count are translated there, along with the figures.
void MachineView::retranslate()
{
    m_header->eyebrowLabel()->setText(L("BİLGİSAYARIN NEFESİ", "YOUR COMPUTER'S BREATH"));
    m_header->titleLabel()->setText(L("Canlı durum", "Live status"));
    m_chartSection->titleLabel()->setText(L("SON 1,5 DAKİKA", "LAST 1.5 MINUTES"));
    m_diskSectionBox->titleLabel()->setText(L("DİSK · YER AÇ", "DISK · FREE UP SPACE"));
    m_watch->setText(L("Bilgisayar kasınca haber ver (en fazla yarım saatte bir)",
                       "Tell me when my computer struggles (at most every 30 min)"));
    m_apps->setQuitAllowed(m_given.canQuit, AppCloser::unavailableReason());
    m_apps->retranslate();
    m_diskSection->retranslate();
    m_chart->update();
    refresh();
}

void MachineView::refresh()
{
    const SystemMonitor& m = *m_monitor;
    m_chip->setChip(MachineFigures::statusChip(m.pressure()));

    const QList<MachineFigures::StripChip> chips =
        MachineFigures::liveStrip(m.diskFree(), m.netDown(), m.netUp(), m.battery(), m.charging());
    // The number of figures can differ from one refresh to the next, so widgets are reused and
    // just the difference is made or removed. Going from 3 to 4 figures adds one chip and leaves
    // the first three in place.
    while (m_stripChips.size() < chips.size()) {
        auto* chip = new StripChip;
        m_strip->addWidget(chip, 1);
        m_stripChips << chip;
    }
    // takeLast() drops the pointer from the list before the chip is deleted, so strip() never
    // hands out a dead one. Deleting the widget also takes it out of the layout.
    while (m_stripChips.size() > chips.size())
        delete m_stripChips.takeLast();
    for (int i = 0; i < chips.size(); ++i)
        m_stripChips[i]->setChip(chips[i]);

    m_memoryRing->setValue(m.memory(), !m_reduceMotion);
    m_memoryRing->setTexts(L("Hafıza", "Memory"), MachineFigures::memoryDetail(m.memory(), m_physical));
    m_cpuRing->setValue(m.cpu(), !m_reduceMotion);
    m_cpuRing->setTexts(L("İşlemci", "CPU"), MachineFigures::cpuDetail(m_cores));

    m_memoryLegend->set(L("Hafıza", "Memory"), MachineFigures::percentText(m.memory()));
    m_cpuLegend->set(L("İşlemci", "CPU"), MachineFigures::percentText(m.cpu()));
    // The colours must match those given to the two legend entries in the constructor, or the
    // legend names the wrong line.
    m_chart->setSeries({{m.memoryHistory(), Palette::tongue(), true}, {m.cpuHistory(), Accent::second(), false}});

    m_appsSection->titleLabel()->setText(MachineFigures::appsTitle(int(m.apps().size())));
    m_apps->setApps(m.apps(), m_cores, m.sampled());
    m_diskSection->refresh();
}
