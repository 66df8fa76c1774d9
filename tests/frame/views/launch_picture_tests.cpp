// The monster's first frame kept from one start to the next: shown at once
// at the next start, only for what it was drawn for, and gone once the
// monster's own window has painted its first frame.
#include "frame/views/LaunchPicture.h"
#include "mascot/views/MonsterView.h"
#include "platform/Paths.h"

#include "support/TestHome.h"
#include "support/WidgetTestMain.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <memory>

using namespace widgettest;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(LaunchPicture, KeptForWhatItWasDrawnForAndReadOnlyWhenItIsOurs)
{
    TestHome home;
    const QString file = Paths::cacheDir() + "/ilk-kare.png";
    QImage frame(40, 30, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter(&frame).fillRect(QRect(10, 5, 20, 20), QColor(120, 84, 237));
    ASSERT_TRUE(LaunchPicture::keep(file, "mor {}", frame));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(LaunchPicture::read(file, "mor {}"), frame);
    EXPECT_TRUE(LaunchPicture::read(file, "nane {}").isNull());

    // A picture without our key, or no picture at all: nothing.
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    frame.save(&buffer, "PNG");
    for (const QByteArray& bytes : {plain, QByteArray("not a picture"), QByteArray()}) {
        home.write(".cache/Munchery/ilk-kare.png", bytes);
        EXPECT_TRUE(LaunchPicture::read(file, "mor {}").isNull());
        EXPECT_TRUE(LaunchPicture::read(file, "").isNull());
    }
}

TEST(LaunchPicture, TheNextStartShowsTheMonsterAtOnceUntilItsOwnFirstFrameIsOnScreen)
{
    TestHome home;
    const QString file = LaunchPicture::standardFile();
    const QRect frame(300, 200, 204, 204);
    const QByteArray look = "mor {\"hat\":\"kep\"}";

    // The first start has nothing to show and keeps the monster's first frame.
    LaunchPicture first(file, look);
    EXPECT_FALSE(first.show(frame, 1));
    auto monster = std::make_unique<MonsterView>(nullptr, frame.size());
    monster->setGeometry(frame);
    first.handOver(monster.get(), look);
    monster->show();
    if (!monster->rendererReady())
        GTEST_SKIP() << "no OpenGL 3.3 here";
    ASSERT_TRUE(until([&] { return QFileInfo::exists(file); }));
    const QImage kept = LaunchPicture::read(file, LaunchPicture::key(look, frame.size(), 1));
    EXPECT_EQ(kept.size(), frame.size());
    monster.reset();

    // The next start shows it at once, for the same look and size only.
    EXPECT_FALSE(LaunchPicture(file, "nane {}").show(frame, 1));
    EXPECT_FALSE(LaunchPicture(file, look).show(frame.adjusted(0, 0, 10, 10), 1));
    LaunchPicture next(file, look);
    ASSERT_TRUE(next.show(frame, 1));
    EXPECT_TRUE(next.shown());
    const QByteArray before = bytesOf(file);

    // It goes once the monster painted its own first frame; the same picture
    // is not written again.
    monster = std::make_unique<MonsterView>(nullptr, frame.size());
    monster->setGeometry(frame);
    next.handOver(monster.get(), look);
    EXPECT_TRUE(next.shown());
    monster->show();
    ASSERT_TRUE(until([&] { return monster->framePainted() && !next.shown(); }));
    spin(200);
    EXPECT_EQ(bytesOf(file), before);
}

NOMLET_WIDGET_TEST_MAIN
