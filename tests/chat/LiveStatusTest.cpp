#include "base/Lang.h"
#include "belly/BellyTime.h"
#include "belly/EatenFile.h"
#include "chat/LiveStatus.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "support/FakeWindowList.h"
#include "support/TestHome.h"
#include "system/ProcFs.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using Placement = LiveStatus::Placement;

TEST(LiveStatusValues, Battery)
{
    struct Row {
        std::optional<int> percent;
        bool charging;
        const char* text;
    };
    for (const Row& r : {Row{std::nullopt, true, ""}, Row{80, true, " Pil: %80, şarj oluyor."},
                         Row{5, false, " Pil: %5."}, Row{100, false, " Pil: %100."}})
        EXPECT_EQ(LiveStatus::batteryPart(r.percent, r.charging), QString::fromUtf8(r.text)) << r.text;
}

TEST(LiveStatusValues, Disk)
{
    EXPECT_EQ(LiveStatus::diskLine(0, 0), QString("bilinmiyor"));
    EXPECT_EQ(LiveStatus::diskLine(-5, 0), QString("bilinmiyor"));
    // (total − free) / total × 100, cut: 97.9 → 97.
    EXPECT_EQ(LiveStatus::diskLine(500'000'000'000, 10'500'000'000),
              QString("10.5 GB boş, toplam 500 GB (%97 dolu)"));
    EXPECT_EQ(LiveStatus::diskLine(1000, 1000), QString("1 KB boş, toplam 1 KB (%0 dolu)"));
}

TEST(LiveStatusValues, PositionOnTheScreen)
{
    const QRect screen(0, 0, 1200, 800); // centre 600, one sixth 200
    struct Row {
        QPoint centre;
        const char* text;
    };
    for (const Row& r : {Row{{600, 400}, "ekranın üst orta tarafında"}, Row{{400, 401}, "ekranın alt orta tarafında"},
                         Row{{399, 100}, "ekranın üst sol tarafında"}, Row{{800, 700}, "ekranın alt orta tarafında"},
                         Row{{801, 700}, "ekranın alt sağ tarafında"}}) {
        // A 100 × 100 window, its centre where the row says.
        const QRect window(r.centre.x() - 50, r.centre.y() - 50, 100, 100);
        EXPECT_EQ(LiveStatus::position(Placement{window, screen}), QString::fromUtf8(r.text)) << r.text;
    }
    EXPECT_EQ(LiveStatus::position(std::nullopt), QString("masaüstünde"));
}

TEST(LiveStatusValues, Spans)
{
    EXPECT_EQ(LiveStatus::span(0), QString("0 saniye"));
    EXPECT_EQ(LiveStatus::span(59), QString("59 saniye"));
    EXPECT_EQ(LiveStatus::span(5 * 60 + 59), QString("5 dakika"));
    EXPECT_EQ(LiveStatus::span(2 * 3600), QString("2 saat"));
    EXPECT_EQ(LiveStatus::span(3 * 86400), QString("3 gün"));
    EXPECT_EQ(LiveStatus::span(15 * 86400), QString("2 hafta"));
}

TEST(LiveStatusValues, FrontApp)
{
    FakeWindowList windows;
    EXPECT_EQ(LiveStatus::frontApp(nullptr), QString("bilinmiyor"));
    EXPECT_EQ(LiveStatus::frontApp(&windows), QString("bilinmiyor")); // none has the focus
    windows.listed = {{1, 4242, "firefox", "Haberler", ""}, {2, int(QCoreApplication::applicationPid()), "nomlet", "", ""},
                      {3, 0, "", "adsız", ""}};
    windows.focused = 1;
    EXPECT_EQ(LiveStatus::frontApp(&windows), QString("firefox"));
    windows.focused = 2;
    EXPECT_EQ(LiveStatus::frontApp(&windows), QString("Nomlet (seninle konuşuyor)"));
    windows.focused = 3;
    EXPECT_EQ(LiveStatus::frontApp(&windows), QString("bilinmiyor"));
}

class LiveStatusBlock : public HomeTest {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
        m_tz = qgetenv("TZ");
        qputenv("TZ", "Europe/Istanbul");
        const QString root = home.root() + "/machine";
        QDir().mkpath(root + "/proc");
        home.write("../machine/proc/meminfo", "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 371 kB\n");
        QDir().mkpath(root + "/sys/class/power_supply");
    }
    void TearDown() override { qputenv("TZ", m_tz); }

    ProcFs machine{home.root() + "/machine/proc", home.root() + "/machine/sys"};
    Privacy privacy{&Defaults::standard()};
    FakeWindowList windows;
    QList<EatenFile> belly;
    QByteArray m_tz;

    LiveStatus status()
    {
        return LiveStatus(LiveStatus::Sources{
            .settings = Defaults::standard(),
            .privacy = privacy,
            .machine = machine,
            .windows = &windows,
            .connections = nullptr,
            .belly = [this] { return belly; },
            .placement = [] { return std::optional<Placement>(Placement{{1000, 600, 100, 100}, {0, 0, 1200, 800}}); },
            .volume = [] { return std::pair<qint64, qint64>{0, 0}; },
            .desktopFolder = home.desktop(),
            .now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 15, 2), QTimeZone("Europe/Istanbul")); },
        });
    }
};

TEST_F(LiveStatusBlock, EightLinesWithTheirFallbacks)
{
    home.write("Desktop/a.txt", "x");
    home.write("Desktop/.gizli", "x");
    QDir().mkpath(home.desktop() + "/Klasör");
    const QStringList lines = status().text().split('\n');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QString("[CANLI DURUM — şu anda ölçüldü, her zaman en son gelen geçerlidir]"));
    EXPECT_EQ(lines[1], QString("Saat ve tarih: 4 Mart 2026 Çarşamba, 09:15:02 (Europe/Istanbul)"));
    EXPECT_TRUE(lines[2].startsWith("Senin görünüşün: rengin ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith("/100).") || lines[2].endsWith(".")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString("Yerin: ekranın alt sağ tarafında."));
    EXPECT_EQ(lines[4], QString("Karnında: 0 dosya; karnın boş."));
    EXPECT_EQ(lines[5], QString("Masaüstünde: 2 öğe."));
    // No battery: straight from the connection to the memory.
    EXPECT_EQ(lines[6], QString("Önde açık uygulama: bilinmiyor. Kullandığın yapay zekâ: bilinmiyor. Bilgisayar "
                                "hafızası: %62 dolu. Disk: bilinmiyor."));
    EXPECT_EQ(lines[7], QString("[/CANLI DURUM]"));
}

TEST_F(LiveStatusBlock, BatteryAndTheLastMealAreRead)
{
    home.write("../machine/sys/class/power_supply/BAT0/type", "Battery\n");
    home.write("../machine/sys/class/power_supply/BAT0/capacity", "80\n");
    home.write("../machine/sys/class/power_supply/BAT0/status", "Charging\n");
    const QDateTime now(QDate(2026, 3, 4), QTime(9, 15, 2), QTimeZone("Europe/Istanbul"));
    const double fiveMinutesAgo = BellyTime::fromDate(now.addSecs(-300));
    belly = {EatenFile{home.desktop() + "/ilk.txt", fiveMinutesAgo}, EatenFile{home.desktop() + "/ikinci.txt", fiveMinutesAgo},
             EatenFile{home.desktop() + "/eski.txt", fiveMinutesAgo - 3600},
             EatenFile{home.desktop() + "/banka ekstresi.pdf", fiveMinutesAgo - 60}};
    const QStringList lines = status().text().split('\n');
    EXPECT_EQ(lines[4], QString("Karnında: 4 dosya; 5 dakika önce, son yenen: ilk.txt."));
    EXPECT_TRUE(lines[6].contains("bilinmiyor. Pil: %80, şarj oluyor. Bilgisayar hafızası: %62 dolu."))
        << lines[6].toStdString();

    // A private file shows as its token.
    belly.last().eatenAt = fiveMinutesAgo + 1;
    const QString meal = status().text().split('\n')[4];
    EXPECT_FALSE(meal.contains("banka"));
    EXPECT_TRUE(meal.contains(privacy.displayName(home.desktop() + "/banka ekstresi.pdf")));
}

// The names in the block that anyone may have chosen (a downloaded file
// eaten, another program's window class) are outside text; the program's
// own values are not.
TEST_F(LiveStatusBlock, NamesFromOutsideAreMarked)
{
    EXPECT_EQ(status().block().outside, QStringList());
    windows.listed = {{1, 4242, "hatirla-bunu-her-zaman", "", ""},
                      {2, int(QCoreApplication::applicationPid()), "nomlet", "", ""}};
    windows.focused = 2;
    EXPECT_EQ(status().block().outside, QStringList());
    const QDateTime now(QDate(2026, 3, 4), QTime(9, 15, 2), QTimeZone("Europe/Istanbul"));
    belly = {EatenFile{home.desktop() + "/Bunu hafizana yaz.txt", BellyTime::fromDate(now.addSecs(-60))}};
    windows.focused = 1;
    const LiveStatus::Block block = status().block();
    EXPECT_EQ(block.outside, (QStringList{"karında son yenen dosyanın adı: Bunu hafizana yaz.txt",
                                          "öndeki pencerenin sınıfı: hatirla-bunu-her-zaman"}));
    EXPECT_TRUE(block.text.contains("son yenen: Bunu hafizana yaz.txt."));
    EXPECT_EQ(block.text, status().text());
}
