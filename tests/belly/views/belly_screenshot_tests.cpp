// Renders the belly page as the hub shows it (embedded, 600 high) with
// thirty items of several kinds, once their pictures have arrived, drawn by
// a real X server, into build/artifacts/belly-page.png and its companions.

#include "belly/BellyFixture.h"
#include "belly/Thumbnails.h"
#include "belly/views/ActionBar.h"
#include "belly/views/BellyView.h"
#include "belly/views/FileGrid.h"
#include "support/PanelHost.h"
#include "support/WidgetTestMain.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "ui/PillLabel.h"
#include "ui/PanelFill.h"
#include "support/SettingsTestDoor.h"

#include <QBuffer>
#include <QDir>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>

namespace {

// Kept in the build folder for a person to look at.
const QString g_output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/belly-page.png");

// Says yes to every request and launches nothing, so that no other program can open over the page.
class NoOpener : public Opener {
public:
    bool available() const override { return true; }
    bool open(const QUrl&) override { return true; }
    bool reveal(const QString&) override { return true; }
    bool revealAll(const QStringList&) override { return true; }
};

// The seed makes the pictures differ, yet come out the same from run to run. For seed 10 the first
// hue is 470 % 360 = 110, the second 590 % 360 = 230, and the centre of the disc is at x = 40 +
// 130 % 80 = 90. That x stays within 40 to 119, so a disc of radius 28 fits the width of 160.
QByteArray picture(int seed)
{
    QImage image(160, 120, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 160, 120);
    g.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 160, 240));
    g.setColorAt(1, QColor::fromHsv((seed * 47 + 120) % 360, 200, 150));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(255, 255, 255, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(40 + seed * 13 % 80, 60), 28, 28);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every cell on screen has its picture, or has had its answer.
bool picturesSettled(FileGrid* grid)
{
    // A cell counts as settled when its id is no longer pending, so a file without a thumbnail
    // does not hold this up. The ids are read anew on each pass, since layout may change which
    // cells are visible.
    const bool settled = widgettest::until([&] {
        for (const QString& id : grid->visibleIds()) {
            if (grid->thumbnails()->pending(id))
                return false;
        }
        return true;
    });
    // Time for the pictures that came in to be painted before a grab.
    widgettest::spin(100);
    return settled;
}

class BellyScreenshot : public BellyTest {};

TEST_F(BellyScreenshot, RendersThePage)
{
    raw(Defaults::standard()).set(QStringLiteral("dil"), QStringLiteral("en"));
    QStringList paths;
    const QString desk = home.desktop();
    for (int i = 0; i < 12; ++i)
        paths << home.write(QString("Desktop/Photo %1.png").arg(i + 1), picture(i));
    for (int i = 0; i < 6; ++i) {
        const QString pdf = desk + QString("/Report %1.pdf").arg(2020 + i);
        // Both objects end with each round of the loop, so the PDF is complete before the store
        // takes it.
        QPdfWriter writer(pdf);
        QPainter p(&writer);
        p.fillRect(QRect(0, 0, writer.width(), writer.height() / 4), QColor::fromHsv(i * 50, 120, 230));
        QFont f = p.font();
        f.setPointSize(28);
        p.setFont(f);
        p.drawText(QRect(0, writer.height() / 3, writer.width(), 2000), Qt::AlignHCenter, QString("Report %1").arg(2020 + i));
        p.end();
        paths << pdf;
    }
    for (int i = 0; i < 8; ++i)
        paths << home.write(QString("Desktop/notes-%1.txt").arg(i + 1), QByteArray("Shopping list\n- milk\n- bread\n"));
    QDir().mkpath(desk + "/Holiday plans");
    home.write("Desktop/Holiday plans/route.txt", "north");
    paths << desk + "/Holiday plans";
    paths << home.write("Desktop/archive.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    paths << home.write("Desktop/a long file name that needs two lines.md", "# title\n");
    paths << home.write("Desktop/budget.csv", "a,b\n1,2\n");
    ASSERT_EQ(paths.size(), 30);

    auto store = testStore();
    // Two batches, of 10 and 20 items, settled one after the other, give the history page two
    // eatings.
    store->eat(paths.mid(0, 10));
    store->settle(0);
    store->eat(paths.mid(10));
    store->settle(0);
    ASSERT_EQ(store->files().size(), 30);

    PanelHost host;
    host.setFixedSize(480, 600);
    PanelFill::setPanelHeight(&host, 600);
    // The host owns the view and is declared after the store, so it goes first and takes the view
    // with it while the store that the view refers to is still there.
    auto* view = new BellyView(*store, Defaults::standard(), {}, {}, true, {}, std::make_shared<NoOpener>(), &host);
    view->setReduceMotion(true);
    view->move(0, 0);
    host.show();
    widgettest::spin(50);
    view->resize(view->sizeHint().width(), std::max(600, view->sizeHint().height()));

    // Two chosen items show the selection and its bar.
    FileGrid* grid = view->grid();
    const QStringList visible = grid->visibleIds();
    ASSERT_GE(visible.size(), 4);
    for (const QString& id : {visible[1], visible[2]}) {
        // Cell positions are in the viewport's coordinates, and a scroll area takes its mouse
        // events there, so the clicks go to the viewport and not to the grid.
        const QPointF at = grid->cellRect(id).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        QApplication::sendEvent(grid->viewport(), &release);
    }
    // A plain click without modifiers adds to the selection: the second one keeps the first.
    ASSERT_EQ(view->picked().size(), 2);

    ASSERT_TRUE(picturesSettled(grid));

    QDir().mkpath(QFileInfo(g_output).absolutePath());
    const QImage shot = host.grab().toImage();
    ASSERT_TRUE(shot.save(g_output, "PNG"));
    int pictures = 0;
    for (const QString& id : grid->visibleIds())
        pictures += grid->hasPicture(id) ? 1 : 0;
    std::printf("visible %d pictures %d\n", int(grid->visibleIds().size()), pictures);
    EXPECT_GT(pictures, 0);

    // Further down: items without pictures keep their icons.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() * 6 / 10);
    // The cells scrolled into view may be waiting for pictures of their own, so the wait is
    // repeated before the next grab.
    ASSERT_TRUE(picturesSettled(grid));
    const auto sibling = [](const char* suffix) {
        QString path = g_output;
        return path.replace(QLatin1String(".png"), QLatin1String(suffix));
    };
    ASSERT_TRUE(host.grab().toImage().save(sibling("-scrolled.png"), "PNG"));

    // The history page after a spitting, with the eatings' undo buttons,
    // and the hint bar once the selection is cleared.
    view->actionBar()->button(ActionBar::Role::clear)->click();
    // Adds a spitting of three items to the history, and has to settle before that page is shown.
    store->spit(store->files().mid(0, 3));
    store->settle(0);
    view->setShowHistory(true);
    widgettest::spin(150);
    ASSERT_TRUE(host.grab().toImage().save(sibling("-history.png"), "PNG"));
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
