#include "system/AppSelection.h"
#include "system/MachineFigures.h"
#include "base/Lang.h"
#include "base/Palette.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

using namespace MachineFigures;

namespace {

class Figures : public HomeTest {
protected:
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("en")); }
};

AppLoad load(int pid, quint64 start, quint64 memory, double cpu = 0, int parts = 1)
{
    AppLoad a;
    a.app = RunningApp{pid, "App " + QString::number(pid), QString(), start};
    a.name = a.app.name;
    a.memory = memory;
    a.cpu = cpu;
    a.parts = parts;
    return a;
}

} // namespace

TEST_F(Figures, PressureChipAndRingLevels)
{
    const struct {
        int pressure;
        const char* text;
        QColor colour;
    } chips[] = {{0, "Relaxed", SystemColor::green()},       {1, "Relaxed", SystemColor::green()},
                 {2, "Memory is tight", SystemColor::yellow()}, {3, "Memory is tight", SystemColor::yellow()},
                 {4, "Critical", Palette::tongue()},           {9, "Critical", Palette::tongue()}};
    for (const auto& c : chips) {
        EXPECT_EQ(statusChip(c.pressure).text, c.text) << c.pressure;
        EXPECT_EQ(statusChip(c.pressure).colour, c.colour) << c.pressure;
    }
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(statusChip(2).text, "Hafıza dolu");

    EXPECT_EQ(levelColour(0), SystemColor::green());
    EXPECT_EQ(levelColour(0.6999), SystemColor::green());
    EXPECT_EQ(levelColour(0.7), SystemColor::yellow());
    EXPECT_EQ(levelColour(0.8799), SystemColor::yellow());
    EXPECT_EQ(levelColour(0.88), Palette::tongue());
    EXPECT_EQ(levelColour(1.2), Palette::tongue());
    // At 0 a sliver of 1 % still shows; never more than the whole circle.
    EXPECT_DOUBLE_EQ(arcFraction(0), 0.01);
    EXPECT_DOUBLE_EQ(arcFraction(0.5), 0.5);
    EXPECT_DOUBLE_EQ(arcFraction(1.4), 1);
}

TEST_F(Figures, RingDetailsAndStrip)
{
    EXPECT_EQ(memoryDetail(0.5, 17179869184ULL), "8 / 16 GB");
    EXPECT_EQ(memoryDetail(0.33, 17179869184ULL), "5.3 / 16 GB");
    EXPECT_EQ(cpuDetail(8), "8 cores");
    EXPECT_EQ(percentText(0.424), "42%");
    EXPECT_GE(activeCores(), 1);

    // No battery: three chips; a battery adds its chip with its level's symbol.
    const QList<StripChip> three = liveStrip(120000000000, 999, 2000000, std::nullopt, false);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0].value, "120 GB");
    EXPECT_EQ(three[1].value, "0 KB/s");
    EXPECT_EQ(three[2].value, "2 MB/s");
    EXPECT_EQ(three[2].symbol, "arrow.up");
    const QList<StripChip> four = liveStrip(0, 0, 0, 19, false);
    ASSERT_EQ(four.size(), 4);
    EXPECT_EQ(four[3].title, "Battery");
    EXPECT_EQ(four[3].value, "19%");
    EXPECT_EQ(four[3].symbol, "battery.25");
    EXPECT_EQ(batterySymbol(20, false), "battery.75");
    EXPECT_EQ(batterySymbol(5, true), "battery.100.bolt");
    EXPECT_EQ(batterySymbol(100, true), "battery.100.bolt");
}

// The CPU share is per machine: a core's percentages divided by the cores
// (one core counts as one), at most 100 and cut to a whole percent.
TEST_F(Figures, AppCpuAndFigures)
{
    const struct {
        double cpu;
        int cores;
        int shown;
    } cases[] = {{350, 4, 87}, {900, 8, 100}, {150, 1, 100}, {50, 0, 50}, {99.9, 1, 99}, {12, 8, 1}, {0, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(appCpuPercent(c.cpu, c.cores), c.shown) << c.cpu << " on " << c.cores;

    EXPECT_EQ(figures(load(1, 1, 1288490189, 350, 3), 4), "1.2 GB · 3 processes  ·  CPU 87%");
    EXPECT_EQ(figures(load(1, 1, 1048576, 0, 1), 4), "1 MB  ·  CPU 0%");
    EXPECT_EQ(figures(load(1, 1, 1048576, 0, 2), 4), "1 MB · 2 processes  ·  CPU 0%");
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(figures(load(1, 1, 1048576, 40, 3), 2), "1 MB · 3 süreç  ·  işlemci %20");

    // The largest app's bar is full; one of 0 bytes has a share of 0.
    const QList<AppLoad> apps = {load(1, 1, 400), load(2, 2, 100), load(3, 3, 0)};
    EXPECT_EQ(top(apps), 400u);
    EXPECT_EQ(top({}), 1u);
    EXPECT_DOUBLE_EQ(barFraction(400, 400), 1);
    EXPECT_DOUBLE_EQ(barFraction(100, 400), 0.25);
    EXPECT_DOUBLE_EQ(barFraction(0, 400), 0);
    EXPECT_DOUBLE_EQ(barFraction(5, 0), 0);
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    EXPECT_EQ(appsTitle(0), "OPEN APPS · 0");
}

// Select all ticks every listed app and turns into Deselect all; a click on
// one row unticks it and the header reads Select all again.
TEST_F(Figures, SelectAllAndDeselectAll)
{
    const QList<AppLoad> apps = {load(10, 100, 3000), load(20, 200, 2000), load(30, 300, 1000)};
    AppSelection selection;
    EXPECT_FALSE(selection.allTicked(apps));
    EXPECT_FALSE(selection.allTicked({}));
    EXPECT_EQ(AppSelection::toggleAllTitle(false), "Select all");
    EXPECT_EQ(AppSelection::summary(selection.ticked(apps)), "Select apps to quit");

    selection.toggleAll(apps);
    EXPECT_TRUE(selection.allTicked(apps));
    EXPECT_EQ(AppSelection::toggleAllTitle(true), "Deselect all");
    EXPECT_EQ(selection.ticked(apps).size(), 3);

    selection.toggle(apps[1].app);
    EXPECT_FALSE(selection.allTicked(apps));
    EXPECT_EQ(AppSelection::summary(selection.ticked(apps)), "2 selected · 3.91 KB");

    // Select all from a partial selection ticks all again; then none.
    selection.toggleAll(apps);
    EXPECT_EQ(selection.size(), 3);
    selection.toggleAll(apps);
    EXPECT_EQ(selection.size(), 0);

    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    selection.toggle(apps[0].app);
    EXPECT_EQ(AppSelection::summary(selection.ticked(apps)), "1 uygulama seçili · 2,93 KB");
    EXPECT_EQ(AppSelection::toggleAllTitle(false), "Tümünü seç");
}

// A ticked app is its process and that process's start time: an app that
// left the list drops out, and a new process that got the same id is not
// ticked.
TEST_F(Figures, SelectionKeysByProcessAndStartTime)
{
    AppSelection selection;
    const AppLoad editor = load(10, 100, 3000);
    selection.toggle(editor.app);
    const AppLoad reused = load(10, 999, 3000); // the id went to another process
    EXPECT_FALSE(selection.isTicked(reused.app));
    EXPECT_TRUE(selection.ticked({reused}).isEmpty());

    selection.toggle(load(20, 200, 10).app);
    selection.prune({reused, load(20, 200, 10)});
    EXPECT_EQ(selection.size(), 1);
    EXPECT_FALSE(selection.isTicked(editor.app));
    EXPECT_TRUE(selection.isTicked(load(20, 200, 10).app));
}
