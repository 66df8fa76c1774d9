#include "platform/TrayPlace.h"

#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"
#include "support/WidgetTestMain.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// No session bus: only the X11 tray counts.
QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("none"));
}

} // namespace

// A real XEmbed tray: it is found as a host, and our icon's place in it is
// where Qt draws the icon.
TEST(SessionTrayPlace, FindsAnXEmbedTrayAndTheIconInIt)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is needed";
    PrivateDisplay display;
    ASSERT_TRUE(display.valid());
    SessionTrayPlace place(display.name(), noBus());
    EXPECT_FALSE(place.available());

    display.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32"});
    ASSERT_TRUE(waitFor([&] { return place.available(); }));

    QProcess* probe = display.start(NOMLET_HELPER_DIR "/tray_probe");
    ASSERT_TRUE(probe->waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(probe->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    const QStringList icon = lines[0].split(' ');
    ASSERT_EQ(icon.size(), 5);
    EXPECT_GT(icon[3].toInt(), 0) << "Qt knows no place for the icon";
    EXPECT_GT(icon[1].toInt(), 512) << "the tray is at the right end";
    EXPECT_LT(icon[2].toInt(), 40) << "the tray is at the top edge";
    EXPECT_EQ(lines[1].mid(5), lines[0].mid(4));
}

// A StatusNotifierWatcher with a host is a tray too; such hosts never tell
// an icon's place.
TEST(SessionTrayPlace, StatusNotifierHostCounts)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    SessionTrayPlace place(":4095", bus.connection());
    EXPECT_FALSE(place.available());
    bus.start(NOMLET_HELPER_DIR "/../../helpers/session_services", {"--tray-watcher"});
    EXPECT_TRUE(place.available());
    EXPECT_TRUE(place.iconRect().isNull());
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
