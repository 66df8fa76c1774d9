// The weekly report card's window and its picture, and the companion strip
// that opens it, on a companion of its own in a private home.

#include "support/WidgetTestMain.h"

#include "daily/Companion.h"
#include "daily/StreakFreeze.h"
#include "daily/WeekReport.h"
#include "daily/views/CompanionStrip.h"
#include "daily/views/WeekReportView.h"
#include "platform/Defaults.h"
#include "ui/BellyPanel.h"
#include "ui/SymbolButton.h"

#include "support/FakeClipboard.h"
#include "support/FakeOpener.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>

using namespace widgettest;

namespace {

// Kept in the build folder for a person to look at.
QString artifact(const QString& name)
{
    QDir().mkpath(NOMLET_BINARY_DIR "/artifacts");
    return QStringLiteral(NOMLET_BINARY_DIR "/artifacts/") + name;
}

Companion::Week fixtureWeek()
{
    Companion::Week week = Companion::Week::empty("2024-02-26");
    week.files = 128;
    week.bytes = 2'456'000'000;
    week.rescues = 3;
    week.outputs = 7;
    week.chats = 41;
    week.activeDays = {"2024-02-26", "2024-02-27", "2024-02-29", "2024-03-01", "2024-03-03"};
    return week;
}

class ReportCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw(settings()).set("dil", "en");
        companion.setClock([this] { return now; });
        companion.openReport = [this](const WeekReport& report) { opened << report; };
    }
    static Defaults& settings() { return Defaults::standard(); }
    Companion companion{Defaults::standard()};
    static WeekReport fixtureReport()
    {
        WeekReport report;
        report.week = fixtureWeek();
        report.level = 3;
        report.levelName = Companion::levelName(3);
        report.progress = 0.62;
        report.streak = 12;
        report.best = 19;
        report.days = 46;
        report.isCurrent = false;
        return report;
    }

    TestHome home;
    QDateTime now = QDateTime(QDate(2024, 3, 6), QTime(10, 0)); // a Wednesday
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    QList<WeekReport> opened;
};

} // namespace

TEST_F(ReportCard, SavesTheCardAsAWholePictureTwiceAsWideAndShowsItOrPutsItOnTheClipboard)
{
    WeekReportView view(opener, clipboard);
    view.setReport(fixtureReport());
    view.show();
    EXPECT_EQ(view.size(), QSize(420, 640));
    EXPECT_FALSE(view.revealButton()->isVisible());
    EXPECT_FALSE(view.shareButton()->isVisible());

    view.saveButton()->click();
    const QString file = home.downloads() + "/Nomlet-report-card-2024-02-26.png";
    ASSERT_EQ(view.saved(), file);
    QImageReader reader(file);
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(picture.width(), 840);
    EXPECT_EQ(picture.height(), int(std::ceil(WeekReportView::paintCard(nullptr, fixtureReport()) * 2)));
    // The violet of the card's top left corner, not a blank page.
    EXPECT_EQ(picture.pixelColor(2, 2).name(), QColor::fromRgbF(0.24f, 0.13f, 0.45f).name());

    EXPECT_TRUE(view.revealButton()->isVisible());
    view.revealButton()->click();
    EXPECT_EQ(opener->revealed, QStringList{file});
    view.shareButton()->click();
    EXPECT_EQ(clipboard->files, QStringList{file});

    // The same week saved again takes the next free name: Downloads is the
    // user's, and the earlier picture may be theirs by now.
    WeekReport more = fixtureReport();
    more.week.files = 129;
    view.setReport(more);
    EXPECT_FALSE(view.saved());
    EXPECT_FALSE(view.shareButton()->isVisible());
    QFile first(file);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray before = first.readAll();
    first.close();
    view.saveButton()->click();
    const QString second = home.downloads() + "/Nomlet-report-card-2024-02-26 2.png";
    EXPECT_EQ(view.saved(), second);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
    EXPECT_FALSE(QImage(second).isNull());

    // A save that cannot be written gives nothing, hides the controls again and leaves no half file.
    ASSERT_TRUE(QDir(home.downloads()).removeRecursively());
    QFile notAFolder(home.downloads());
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly)); // a file holds Downloads' name
    notAFolder.close();
    view.saveButton()->click();
    EXPECT_EQ(view.saved(), std::nullopt);
    EXPECT_FALSE(view.revealButton()->isVisible());
    EXPECT_EQ(QFileInfo(home.downloads()).size(), 0);
}

// A file or a link of the user's at the card's name stays as it was, and the
// link's target too.
// Esc closes the card, wherever the focus is in it.
TEST_F(ReportCard, EscapeClosesTheCard)
{
    WeekReportView view(opener, clipboard);
    view.setReport(fixtureReport());
    view.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view.saveButton(), &press);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(ReportCard, SavingNeverReplacesAUsersFileOrFollowsALink)
{
    WeekReportView view(opener, clipboard);
    view.setReport(fixtureReport());
    const QString name = home.downloads() + "/Nomlet-report-card-2024-02-26.png";
    const QString target = home.write("Documents/notlar.txt", "notlar");
    ASSERT_TRUE(QFile::link(target, name));
    home.write("Downloads/Nomlet-report-card-2024-02-26 2.png", "kullanicinin");
    view.saveButton()->click();
    EXPECT_EQ(view.saved(), home.downloads() + "/Nomlet-report-card-2024-02-26 3.png");
    EXPECT_TRUE(QFileInfo(name).isSymLink());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "notlar");
    QFile user(home.downloads() + "/Nomlet-report-card-2024-02-26 2.png");
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_EQ(user.readAll(), "kullanicinin");
}

TEST_F(ReportCard, TheLevelBarKeepsAStubAtZeroAndIsFullAtTheTopLevel)
{
    // The widest run of the bar's pink-to-lilac in the level box at the
    // bottom of the picture, in pixels (two per point).
    const auto barPixels = [](const WeekReport& report) {
        const QImage picture = WeekReportView::cardImage(report);
        int widest = 0;
        for (int row = picture.height() - 2 * 110; row < picture.height(); ++row) {
            int run = 0;
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, row);
                if (c.red() > 150 && c.blue() > 160 && c.green() < 150)
                    ++run;
            }
            widest = std::max(widest, run);
        }
        return widest;
    };
    WeekReport report = fixtureReport();
    report.progress = 0.0;
    EXPECT_GE(barPixels(report), 16); // a 10-point stub
    EXPECT_LE(barPixels(report), 22);
    report.progress = 1.0;
    EXPECT_GE(barPixels(report), 2 * (420 - 48 - 28) - 4); // the box's whole width
}

TEST_F(ReportCard, ScreenshotsInTurkishAndEnglish)
{
    for (const char* code : {"en", "tr"}) {
        raw(settings()).set("dil", code);
        WeekReportView view(opener, clipboard);
        view.setReport(fixtureReport());
        view.show();
        view.saveButton()->click();
        ASSERT_TRUE(view.saved());
        const QImage shot = view.grab().toImage();
        EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(420, 640));
        ASSERT_TRUE(shot.save(artifact(QString("report-card-%1.png").arg(code))));
        const QString picture = artifact(QString("report-card-picture-%1.png").arg(code));
        QFile::remove(picture);
        ASSERT_TRUE(QFile::copy(*view.saved(), picture));
    }
}

TEST_F(ReportCard, TheStripShowsFlameAndIceOnlyWhenTheyCountAndOpensTheRightCard)
{
    companion.setXp(0);
    raw(settings()).set(Companion::streakKey, 0);
    companion.setLastWeek(std::nullopt);

    // On the panel's background, as the belly page shows it.
    BellyPanel host;
    host.resize(480, 60);
    auto* shown = new CompanionStrip(companion, &host);
    shown->setGeometry(16, 10, 448, 40);
    CompanionStrip& strip = *shown;
    host.show();
    EXPECT_EQ(strip.tick(), 1);
    EXPECT_EQ(strip.levelLabel()->text(), "Level 1 · Baby");
    EXPECT_FALSE(strip.flameLabel()->isVisible());
    EXPECT_TRUE(strip.iceLabel()->isVisible()); // unspent, also without a streak
    EXPECT_DOUBLE_EQ(strip.barFill(), CompanionStrip::kBarStub);

    // No finished week: the running week's card.
    strip.reportButton()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isCurrent);
    EXPECT_EQ(opened[0].kicker(), "THIS WEEK");

    // A streak of 1 and the freeze spent this week, seen at the next showing.
    raw(settings()).set(Companion::streakKey, 1);
    raw(settings()).set(StreakFreeze::weekKey, "2024-03-04");
    companion.setXp(1200);
    companion.setLastWeek(fixtureWeek());
    strip.hide();
    strip.show();
    EXPECT_EQ(strip.tick(), 2);
    EXPECT_TRUE(strip.flameLabel()->isVisible());
    EXPECT_EQ(strip.flameLabel()->text(), "🔥 1");
    EXPECT_EQ(strip.flameLabel()->toolTip(), "1 days in a row together");
    EXPECT_FALSE(strip.iceLabel()->isVisible());
    EXPECT_EQ(strip.levelLabel()->text(), "Level 5 · Legend");
    EXPECT_GT(strip.bar()->width(), 100);
    EXPECT_DOUBLE_EQ(strip.barFill(), strip.bar()->width()); // full at the top level

    strip.reportButton()->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_FALSE(opened[1].isCurrent);
    EXPECT_EQ(opened[1].week, fixtureWeek());

    raw(settings()).set("dil", "tr");
    strip.hide();
    strip.show();
    EXPECT_EQ(strip.flameLabel()->toolTip(), "1 gündür üst üste birlikteyiz");
    EXPECT_EQ(strip.reportButton()->text(), "Haftalık karne");
    ASSERT_TRUE(host.grab().save(artifact("companion-strip-tr.png")));
    raw(settings()).set("dil", "en");
    raw(settings()).set(StreakFreeze::weekKey, "2024-02-26");
    companion.setXp(260);
    strip.hide();
    strip.show();
    ASSERT_TRUE(host.grab().save(artifact("companion-strip-en.png")));
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
