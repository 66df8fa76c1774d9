// Renders the machine page as the hub shows it, drawn by a real X server,
// into build/artifacts/machine-page.png (the hub's 600-point view) and
// machine-page-full.png (the whole page): live charts from this machine's own
// counters, three stand-in apps with their load, and a disk scan of a
// fixture home with its findings.

#include "support/WidgetTestMain.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "system/DiskScanner.h"
#include "system/ProcFs.h"
#include "system/SystemMonitor.h"
#include "system/views/AppList.h"
#include "system/views/DiskSectionView.h"
#include "system/views/FindingRow.h"
#include "system/views/LiveChart.h"
#include "system/views/MachineView.h"
#include "ui/BellyPanel.h"
#include "ui/PanelFill.h"

#include "support/PanelHost.h"
#include "support/TestHome.h"
#include "support/TestPrograms.h"
#include "system/SystemTestFiles.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QScrollArea>

using namespace widgettest;

namespace {

const QString g_output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/machine-page.png");
const QString kLoad = QStringLiteral(NOMLET_HELPER_DIR "/load_probe");

TEST(MachineScreenshot, RendersThePage)
{
    TestHome home;
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));

    // Three stand-in apps, each holding memory and a share of a core.
    TestPrograms programs;
    QList<RunningApp> apps;
    const struct {
        const char* name;
        const char* megabytes;
        const char* percent;
    } stand[] = {{"Web Browser", "180", "35"}, {"Photo Editor", "90", "10"}, {"Music", "30", "2"}};
    for (const auto& s : stand) {
        QProcess* p = programs.start(kLoad, {s.megabytes, s.percent}, QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(p->waitForReadyRead(10000));
        const int pid = int(p->processId());
        apps << RunningApp{pid, s.name, QString(), ProcFs().process(pid)->startTime};
    }

    // A fixture home: downloads, a duplicate, old caches, no Music folder.
    const QString fake = home.root() + "/fake";
    testfiles::allocated(fake + "/Downloads/ubuntu.iso", 70000000);
    testfiles::allocated(fake + "/Documents/ubuntu copy.iso", 70000000);
    testfiles::allocated(fake + "/.cache/thumbnails/big", 120000000);
    testfiles::write(fake + "/Desktop/todo.txt", "milk");
    for (const char* folder : {"Videos", "Pictures"})
        QDir().mkpath(fake + '/' + folder);
    DiskScanner scanner([fake] { return DiskScan::layoutFor(fake); });

    MachineView::Given given;
    given.settings = &Defaults::standard();
    given.monitor = std::make_unique<SystemMonitor>(ProcFs(), [apps] { return apps; }, home.root());
    given.disk = &scanner;
    PanelHost host;
    host.setFixedSize(480, 600);
    PanelFill::setPanelHeight(&host, 600);
    auto* area = new QScrollArea(&host);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setFixedSize(480, 600);
    area->viewport()->setAutoFillBackground(false);
    auto* view = new MachineView(std::move(given));
    view->setAutoFillBackground(false);
    view->setReduceMotion(true);
    area->setWidget(view);
    host.show();
    spin(50);
    view->monitor().stop(); // the samples below are taken by hand, closer together

    // Forty samples a little apart: the charts move.
    for (int i = 0; i < 40; ++i) {
        view->monitor().tickAndWait();
        spin(120);
    }
    scanner.scan();
    ASSERT_TRUE(until([&] { return !scanner.scanning(); }, 60000));
    spin(100);

    EXPECT_EQ(view->apps()->rows().size(), 3);
    EXPECT_GE(view->chart()->series()[0].values.size(), 40);
    EXPECT_GE(view->diskSection()->rows().size(), 3);
    EXPECT_EQ(view->apps()->apps().first().name, "Web Browser");
    std::printf("cpu of the apps: %.1f %.1f %.1f\n", view->apps()->apps()[0].cpu, view->apps()->apps()[1].cpu,
                view->apps()->apps()[2].cpu);

    QDir().mkpath(QFileInfo(g_output).absolutePath());
    const QImage shot = host.grab().toImage();
    ASSERT_TRUE(shot.save(g_output, "PNG"));
    // The whole page, as scrolling would show it.
    view->resize(480, view->sizeHint().height());
    QString full = g_output;
    full.replace(QLatin1String(".png"), QLatin1String("-full.png"));
    QImage page(view->size(), QImage::Format_ARGB32);
    {
        QPainter p(&page);
        BellyPanel::paint(p, page.rect());
    }
    view->render(&page, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_TRUE(page.save(full, "PNG"));
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
