/*
 * Drives ScreenTools through the hands a test gives it, so no real user, screen or price service
 * takes part. A look at the screen runs in a fixed order: a first question, the grab into a file,
 * the privacy check of that file, a second question showing the picture, and then the answer with
 * the image. A refusal at one step ends the look there, and the tests tell the steps apart by the
 * number of alerts and grabbed paths. Prices and the disk scan use the same hands without the Look
 * fixture.
 */
#include "tools/ScreenTools.h"

#include "platform/Defaults.h"
#include "platform/ScreenGrab.h"
#include "privacy/Privacy.h"
#include "system/DiskScanner.h"

#include "support/FakePrompter.h"
#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"
#include "support/TestHome.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What is on the screen, drawn the way a window would show it.
QImage screenShowing(const QString& text)
{
    // The privacy check is handed only a path, so text on the screen can reach it as pixels alone.
    // Large black letters on white keep them legible.
    QImage image(1400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(QRect(40, 0, 1320, 400), Qt::AlignVCenter | Qt::AlignLeft, text);
    return image;
}

// Holds all that one look needs. The home is declared first, so it is built before the prompter
// and the privacy object and destroyed after them.
struct Look {
    TestHome home;
    FakePrompter prompter;
    Privacy privacy{&Defaults::standard()};
    QString onScreen = "Toplanti saat 14:00";
    // Every path a grab was asked to write. The tests use it to see whether a grab happened at all
    // and whether its file is gone afterwards.
    QStringList grabbedTo;
    // Where the picture comes from instead of the drawn screen.
    std::function<void(const QString&, std::function<void(bool)>)> portal;

    ScreenTools make()
    {
        // The lambdas capture this, so the tools made here must not outlive the Look. Hands that a
        // look does not need, such as quotes and disk, stay unset.
        ScreenTools::Hands hands;
        hands.prompter = &prompter;
        hands.grab = [this](const QString& path, std::function<void(bool)> done) {
            grabbedTo << path;
            if (portal)
                return portal(path, std::move(done));
            done(screenShowing(onScreen).save(path, "PNG"));
        };
        hands.shieldOn = [this] { return privacy.enabled(); };
        hands.contentReason = [this](const QString& path) { return privacy.contentReason(path); };
        return ScreenTools(std::move(hands));
    }

    BrainOutput look()
    {
        ScreenTools tools = make();
        // "unset" marks an answer that has not come. If 30 seconds pass without one, it is
        // returned as it is and the caller's text comparison fails.
        BrainOutput out{"unset", {}};
        tools.lookAtScreen([&](const BrainOutput& o) { out = o; });
        waitFor([&] { return out.text != "unset"; }, 30000);
        return out;
    }
};

} // namespace

TEST(ScreenTools, ACardNumberOnScreenIsNeverSentNorShown)
{
    Look l;
    l.onScreen = "4111 1111 1111 1111";
    // Two yeses are ready but only one alert is expected: the card number is found after the grab
    // and before the second question, which is then never put.
    l.prompter.answers = {1, 1};
    const BrainOutput out = l.look();
    EXPECT_TRUE(out.text.startsWith("Gizlilik kalkanı: ekranda ")) << out.text.toStdString();
    EXPECT_TRUE(out.images.isEmpty());
    EXPECT_EQ(l.prompter.alerts.size(), 1);
    ASSERT_EQ(l.grabbedTo.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(l.grabbedTo.first()));
    // The folder made for the picture must go as well, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(l.grabbedTo.first()).path()));
}

TEST(ScreenTools, TheScreenGoesOutOnlyAfterTwoYeses)
{
    {
        Look l;
        l.prompter.answers = {1, 1};
        const BrainOutput out = l.look();
        EXPECT_EQ(out.text, "Ekran görüntüsü eklendi.");
        ASSERT_EQ(out.images.size(), 1);
        ASSERT_EQ(l.prompter.alerts.size(), 2);
        // The second question shows the very file that was grabbed, so the user agrees to the
        // picture that will go out and not to another one.
        EXPECT_EQ(l.prompter.alerts[1].picture, l.grabbedTo.first());
        EXPECT_TRUE(QFileInfo(l.grabbedTo.first()).fileName().startsWith("zumbak-ekran-"));
        EXPECT_FALSE(QFileInfo::exists(l.grabbedTo.first()));
    }
    {
        Look l;
        l.prompter.answers = {0};
        EXPECT_EQ(l.look().text, "Kullanıcı ekran görüntüsünden vazgeçti. Israr etme.");
        // A no to the first question comes before the grab, so no picture is ever written.
        EXPECT_TRUE(l.grabbedTo.isEmpty());
    }
    {
        Look l;
        l.prompter.answers = {1, 0};
        const BrainOutput out = l.look();
        EXPECT_EQ(out.text, "Kullanıcı ekran görüntüsünü göndermekten vazgeçti. Israr etme.");
        EXPECT_TRUE(out.images.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(l.grabbedTo.first()));
    }
}

// In a Wayland session the desktop portal takes the picture: a stand-in on a
// bus of the test's own. Its copy is read and taken away; a cancelled
// request or no portal at all is a picture that could not be taken.
TEST(ScreenTools, ThePortalsPictureGoesOutAfterTheSameQuestions)
{
    struct Case {
        QStringList portal; // the stand-in's arguments; none: no portal on the bus
        const char* answer;
    };
    const QList<Case> cases{
        {{"--screenshot-portal"}, "Ekran görüntüsü eklendi."},
        {{"--screenshot-portal", "--portal-response", "1"}, "Ekran görüntüsü alınamadı."},
        {{}, "Ekran görüntüsü alınamadı."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portal.join(' ').toStdString());
        Look l;
        PrivateBus bus;
        ASSERT_TRUE(bus.valid());
        const QString shown = l.home.home() + "/portal/ekran.png";
        QDir().mkpath(l.home.home() + "/portal");
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        ASSERT_TRUE(picture.save(shown, "PNG"));
        QProcess* portal = nullptr;
        if (!c.portal.isEmpty()) {
            QStringList arguments = c.portal;
            // The path belongs right behind the first switch as its value. The second case
            // becomes: --screenshot-portal, the path, --portal-response, 1.
            arguments.insert(1, shown);
            portal = bus.start(NOMLET_BINARY_DIR "/tests/platform/helpers/session_services", arguments);
        }
        l.portal = [&](const QString& path, std::function<void(bool)> done) {
            ScreenGrab::throughPortal(bus.connection(), path, std::move(done), 10000);
        };
        l.prompter.answers = {1, 1};
        const BrainOutput out = l.look();
        EXPECT_TRUE(out.text.startsWith(QString::fromUtf8(c.answer))) << out.text.toStdString();
        ASSERT_EQ(l.grabbedTo.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(l.grabbedTo.first()));
        if (portal) {
            if (!portal->canReadLine())
                portal->waitForReadyRead(5000);
            const QString said = QString::fromUtf8(portal->readAll()).trimmed();
            EXPECT_EQ(said, "Screenshot " + l.home.home() + "/portal/Screenshot 1.png");
            // A copy that was handed over does not stay behind.
            EXPECT_EQ(QFileInfo::exists(l.home.home() + "/portal/Screenshot 1.png"), out.images.isEmpty());
        }
        if (out.images.isEmpty())
            continue;
        ASSERT_EQ(l.prompter.alerts.size(), 2);
        const QImage sent = QImage::fromData(QByteArray::fromBase64(out.images[0].base64.toLatin1()));
        EXPECT_EQ(sent.size(), picture.size());
        // The fill had red 200. The few steps of tolerance allow for a colour that encoding shifts
        // slightly, while the size has to match exactly.
        EXPECT_NEAR(QColor(sent.pixel(320, 180)).red(), 200, 8);
    }
}

TEST(ScreenTools, Prices)
{
    QStringList asked;
    ScreenTools::Hands hands;
    hands.quotes = [&](const QStringList& symbols, std::function<void(const QString&)> done) {
        asked = symbols;
        done("AAPL 1");
    };
    ScreenTools tools(std::move(hands));
    BrainOutput out;
    tools.prices({{"semboller", QJsonArray{"AAPL", " THYAO.IS"}}}, [&](const BrainOutput& o) { out = o; });
    EXPECT_EQ(out.text, "AAPL 1");
    // Symbols are passed on as they were given: the leading space of " THYAO.IS" is still there.
    EXPECT_EQ(asked, (QStringList{"AAPL", " THYAO.IS"}));
    tools.prices({{"semboller", "AAPL"}}, [&](const BrainOutput& o) { out = o; });
    // A plain string in place of the array counts as no symbols. The list held two before, so its
    // being empty shows that the hand was called again.
    EXPECT_TRUE(asked.isEmpty());
}

TEST(ScreenTools, ASecondDiskScanAnswersAtOnce)
{
    TestHome home;
    for (int i = 0; i < 200; ++i) {
        QFile file(home.downloads() + QStringLiteral("/dosya%1.bin").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, char(i)));
    }
    DiskScanner scanner([&] {
        DiskScan::Layout layout;
        layout.home = home.home();
        layout.folders = {home.downloads()};
        layout.downloads = home.downloads();
        return layout;
    });
    ScreenTools::Hands hands;
    hands.disk = &scanner;
    ScreenTools tools(std::move(hands));
    QStringList answers;
    QEventLoop loop;
    tools.scanDisk([&](const BrainOutput& o) {
        answers << o.text;
        loop.quit();
    });
    // Asked while the first scan is under way. Its answer comes before the event loop runs, so the
    // one entry in the list belongs to this second call.
    tools.scanDisk([&](const BrainOutput& o) { answers << o.text; });
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first(), "Bir tarama zaten sürüyor; bitince Bilgisayar sekmesindeki Disk bölümünde görünecek.");
    // Ends the loop if the first scan never answers; the list then still holds one entry and the
    // size check below fails.
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_FALSE(answers[1].isEmpty());
}
