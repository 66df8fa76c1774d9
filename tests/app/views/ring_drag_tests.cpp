// A file dragged from another program onto the monster of the composed
// program, on the virtual display with the real pointer: the ring opens,
// the drop on a bubble converts, and the card puts the result beside the
// original.
#include "support/WidgetTestMain.h"

#include "belly/Store.h"
#include "convert/views/AskBubble.h"
#include "convert/views/CardView.h"
#include "convert/views/ConvertRing.h"
#include "convert/views/ConvertModule.h"
#include "convert/views/PlaceBubble.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"

#include "support/LaunchedApp.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>

using widgettest::spin;
using widgettest::until;

namespace {

int xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args);
}

// Moves the real pointer in steps, letting the program see each one.
void glide(QPoint from, QPoint to, int steps = 8)
{
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        spin(40);
    }
}

// A 12-megapixel photo-like picture: gradients with grain.
QString photo(const QString& path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(230, 170, 90));
    p.fillRect(image.rect(), sky);
    QRandomGenerator random(7);
    for (int i = 0; i < 4000; ++i) {
        p.setPen(QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
        p.drawLine(random.bounded(4000), random.bounded(3000), random.bounded(4000), random.bounded(3000));
    }
    p.end();
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

// Small moves around `at` until `done` holds: a drag only learns where the
// pointer is when it moves, and a loaded machine may start it late.
bool wiggleUntil(QPoint at, const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; !done(); ++i) {
        if (t.elapsed() > ms)
            return false;
        const QPoint p = at + QPoint(i % 2 ? 3 : -3, 0);
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        spin(150);
    }
    return true;
}

// The drag runs on real time and the real pointer.
class RingDrag : public LaunchedApp {
protected:
    void SetUp() override
    {
        options.realTimers = true;
        options.sessionDesktop = true;
    }

    // Another program starts dragging `source`: the button goes down at the
    // grip and the pointer moves off it. The button is never left held for
    // the programs after this one.
    void beginDrag(QProcess& from, const QString& source)
    {
        from.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        from.start(QStringLiteral(NOMLET_HELPER_DIR "/drag_source"), {"40", "40", source});
        ASSERT_TRUE(from.waitForStarted());
        ASSERT_TRUE(until([&] { return from.canReadLine() || from.state() != QProcess::Running; }));
        ASSERT_EQ(from.readLine().trimmed(), "ready");
        xdotool({"mousemove", QString::number(kGrip.x()), QString::number(kGrip.y())});
        spin(200);
        xdotool({"mousedown", "1"});
        m_release = std::shared_ptr<void>(nullptr, [](void*) { xdotool({"mouseup", "1"}); });
        glide(kGrip, kGrip + QPoint(30, 30), 3);
    }

    static constexpr QPoint kGrip{100, 100};

private:
    std::shared_ptr<void> m_release;
};

} // namespace

TEST_F(RingDrag, ADropOnThePdfBubbleConvertsAndTheCardPutsItBesideTheOriginal)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true); // no first-run hello over the ring
    raw(Defaults::standard()).set("sartlarKabul", "2026-10");
    const QString work = home.pictures();
    const QString source = photo(work + "/holiday.jpg");

    AppDelegate& delegate = launch();
    MonsterView* monster = delegate.monster();
    ASSERT_TRUE(until([&] { return monster->isVisible(); }));
    spin(500);

    QProcess from;
    const QPoint grip = kGrip;
    const QPoint centre = monster->frameGeometry().center();
    ASSERT_NO_FATAL_FAILURE(beginDrag(from, source));
    glide(grip + QPoint(30, 30), centre, 12);
    ConvertRing& ring = delegate.converter().ring();
    ASSERT_TRUE(wiggleUntil(centre, [&] { return ring.isShown(); })) << "no ring over the monster";
    const QList<Converter::Target> targets = ring.panel()->model().targets;
    const auto pdf = std::find_if(targets.begin(), targets.end(), [](const auto& t) { return t.ext == "pdf"; });
    ASSERT_NE(pdf, targets.end());
    const QPoint bubble =
        ring.panel()->mapToGlobal(ring.panel()->bubbleCentre(int(pdf - targets.begin())).toPoint());
    glide(centre, bubble, 8);
    ASSERT_TRUE(wiggleUntil(bubble, [&] { return ring.panel() && ring.panel()->hovering() == QString("pdf"); }));
    EXPECT_EQ(ring.panel()->caption(), "Drop: I'll make it PDF");
    if (const QString shots = qEnvironmentVariable("NOMLET_SHOTS"); !shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/ring.png");

    QElapsedTimer dropToCard;
    xdotool({"mouseup", "1"});
    dropToCard.start();
    PlaceBubble& card = delegate.converter().placeBubble();
    ASSERT_TRUE(until([&] { return card.isShown(); }, 120000)) << delegate.bubble().text().toStdString();
    std::printf("drop to card for a 12 MP photo to PDF: %lld ms\n", dropToCard.elapsed());
    EXPECT_FALSE(ring.isShown());
    ASSERT_TRUE(until([&] { return from.canReadLine() || from.state() != QProcess::Running; }));
    EXPECT_EQ(from.readLine().trimmed(), "dropped 1"); // taken as a copy
    EXPECT_TRUE(QFile::exists(source));
    spin(600);
    if (const QString shots = qEnvironmentVariable("NOMLET_SHOTS"); !shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/card.png");

    // "Next to original", clicked with the real pointer.
    CardView* view = card.panel();
    const QPoint next = view->mapToGlobal(view->buttons().at(int(PlaceBubble::Choice::beside)).rect.center().toPoint());
    xdotool({"mousemove", QString::number(next.x()), QString::number(next.y())});
    spin(100);
    xdotool({"click", "1"});
    const QString placed = work + "/holiday.pdf";
    ASSERT_TRUE(until([&] { return QFile::exists(placed) && delegate.store().files().isEmpty(); }));
    EXPECT_EQ(QProcess::execute("pdfinfo", {placed}), 0);
    EXPECT_EQ(QProcess::execute("qpdf", {"--check", placed}), 0);
    from.waitForFinished(5000);
    delegate.store().settle();
}

// A check-in that falls due while the user drags files waits for the drag:
// it never comes up under the ring, whose bubbles would cover its buttons,
// and it comes once the drag is over. NOMLET_SHOTS names a folder for the
// pictures of both moments.
TEST_F(RingDrag, ACheckInThatFallsDueDuringADragWaitsForIt)
{
    raw(Defaults::standard()).set("dil", "en");
    raw(Defaults::standard()).set("kurulumTamam", true);
    raw(Defaults::standard()).set("sartlarKabul", "2026-10");
    // Lunchtime: the lunch question is due.
    clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(13, 0)); };
    const QString source = photo(home.pictures() + "/lunch.jpg");

    AppDelegate& delegate = launch();
    MonsterView* monster = delegate.monster();
    ASSERT_TRUE(until([&] { return monster->isVisible(); }));
    spin(500);

    QProcess from;
    const QPoint grip = kGrip;
    const QPoint centre = monster->frameGeometry().center();
    ASSERT_NO_FATAL_FAILURE(beginDrag(from, source));

    // Due while the drag is on its way: asked, and waiting.
    AskBubble& card = delegate.converter().askBubble();
    delegate.run("careTick");
    EXPECT_FALSE(card.isShown());

    glide(grip + QPoint(30, 30), centre, 12);
    ConvertRing& ring = delegate.converter().ring();
    ASSERT_TRUE(wiggleUntil(centre, [&] { return ring.isShown(); })) << "no ring over the monster";
    spin(600);
    EXPECT_FALSE(card.isShown());
    const QString shots = qEnvironmentVariable("NOMLET_SHOTS");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/drag-ring.png");

    // Carried off and let go: the drag is over, the ring goes, the question comes.
    glide(centre, grip, 10);
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(until([&] { return !ring.isShown() && card.isShown(); }));
    EXPECT_TRUE(card.panel()->isVisible());
    spin(900);
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/drag-card.png");
    from.waitForFinished(5000);
    delegate.store().settle();
}

NOMLET_WIDGET_TEST_MAIN
