/*
 * Checks where the monster window opens, how scheduled work runs on a hand-moved clock, which file
 * a sound name leads to and how the program registers for login. The tests that need settings or
 * files run on the HomeTest fixture and keep them under home.root(). Settings are prepared through
 * raw(defaults), and the code under test then reads them from the same Defaults object. Several
 * tests are tables of cases whose failure output names the case.
 */
#include "frame/LaunchDefaults.h"
#include "frame/LoginItem.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"

#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMediaDevices>
#include <QSoundEffect>

#include <gtest/gtest.h>

namespace K = LaunchDefaults;

// ---------------------------------------------------------------- launch settings

using LaunchSettings = HomeTest;

// Negative coordinates survive the trip through text, and fractions are rounded to the nearest
// whole pixel: 10.4 becomes 10 and 20.6 becomes 21. Text that cannot be read as four finite
// numbers in the nested braces gives a rectangle of width 0, which is how a caller recognises it.
TEST(RectText, RoundTripsAndRejectsJunk)
{
    EXPECT_EQ(K::parseRect(K::rectText(QRect(-20, 30, 204, 180))), QRect(-20, 30, 204, 180));
    EXPECT_EQ(K::parseRect("{{10.4, 20.6}, {100, 90}}"), QRect(10, 21, 100, 90));
    for (const char* junk : {"", "{{1, 2}, {3}}", "{{a, b}, {c, d}}", "{{nan, 0}, {100, 100}}", "[1,2,3,4]"})
        EXPECT_EQ(K::parseRect(junk).width(), 0) << junk;
}

TEST_F(LaunchSettings, PlacesTheMonsterWindow)
{
    const QRect main(0, 0, 1280, 770);
    const QRect second(1280, 0, 1920, 1080);
    // The default sits 24 pixels from the right edge and 16 from the bottom edge of the main area:
    // x = 1280 - 24 - 204 = 1052 and y = 770 - 16 - 204 = 550.
    const QRect fallback(1280 - 204 - 24, 770 - 16 - 204, 204, 204);
    struct Case {
        const char* name;
        std::optional<QString> saved;
        bool grownBefore;
        QList<QRect> screens;
        QRect expected;
    };
    // The frame at x = 2000 lies on the second screen, which spans 1280 to 3200, so it holds while
    // that screen is listed and gives way to the default once it is not. A width of 89 is refused
    // although the height is fine. For the older frame, the horizontal centre is 100 + 85 = 185,
    // so the new x is 185 - 102 = 83; the bottom edge is 300 + 170 = 470, so the new y is 470 -
    // 204 = 266.
    const QList<Case> cases = {
        {"nothing saved", std::nullopt, true, {main}, fallback},
        {"saved on screen", QString("{{100, 200}, {250, 250}}"), true, {main}, QRect(100, 200, 250, 250)},
        {"saved on the second screen", QString("{{2000, 100}, {204, 204}}"), true, {main, second},
         QRect(2000, 100, 204, 204)},
        {"screen gone", QString("{{2000, 100}, {204, 204}}"), true, {main}, fallback},
        {"too narrow", QString("{{100, 100}, {89, 204}}"), true, {main}, fallback},
        {"unreadable", QString("junk"), true, {main}, fallback},
        // 170 × 170 from the older window grows to 204 × 204 around the same
        // centre, keeping its bottom edge.
        {"older frame grows", QString("{{100, 300}, {170, 170}}"), false, {main}, QRect(83, 266, 204, 204)},
    };
    for (const Case& c : cases) {
        // A settings file per case, so that the mark written by placeWindow in one case cannot
        // reach the next.
        Defaults defaults(home.root() + "/" + c.name + ".json");
        if (c.saved)
            raw(defaults).set("pencere", *c.saved);
        // The mark says that the saved frame already has the grown size. Without it, a saved frame
        // is taken for an older one and enlarged.
        if (c.grownBefore)
            raw(defaults).set("cerceve2", true);
        // Found without a write first, by a reader that must not write.
        EXPECT_EQ(K::findWindow(defaults, main, c.screens), c.expected) << c.name;
        // findWindow must give the final rectangle, growth included, yet leave the mark unset when
        // it was unset before.
        EXPECT_EQ(defaults.isStored("cerceve2"), c.grownBefore) << c.name;
        // placeWindow agrees with findWindow on the rectangle but also records the mark, even when
        // nothing was saved or the saved text was unreadable.
        EXPECT_EQ(K::placeWindow(defaults, main, c.screens), c.expected) << c.name;
        EXPECT_EQ(defaults.boolean("cerceve2"), true) << c.name;
    }
    // Without a main screen the default sits in 1280 × 800.
    Defaults none(home.root() + "/none.json");
    // The same margins in the assumed area: 1280 - 24 - 204 = 1052 and 800 - 16 - 204 = 580.
    EXPECT_EQ(K::placeWindow(none, std::nullopt, {}), QRect(1052, 580, 204, 204));
}

TEST_F(LaunchSettings, GrownFrameIsKeptForTheNextLaunch)
{
    Defaults defaults(home.root() + "/ayarlar.json");
    raw(defaults).set("pencere", "{{100, 300}, {170, 170}}");
    // This call has to store the grown rectangle together with the mark. With the mark alone, the
    // second call would take the old 170 × 170 frame as already grown and return it unchanged.
    const QRect first = K::placeWindow(defaults, QRect(0, 0, 1280, 800), {QRect(0, 0, 1280, 800)});
    EXPECT_EQ(first.size(), QSize(204, 204));
    // The next launch opens at the same, grown size: no shrinking back, no second growth.
    EXPECT_EQ(K::placeWindow(defaults, QRect(0, 0, 1280, 800), {QRect(0, 0, 1280, 800)}), first);
}

// ---------------------------------------------------------------- timers

TEST(ManualTimersTest, RunsDueWorkInTimeOrderAndDropsWorkOfGoneObjects)
{
    // The numbers given to schedule are the delay before the first run and the interval between
    // later runs, in that order; an interval of 0 means a single run. Time moves only through
    // advance, so the test does not wait.
    ManualTimers timers;
    QObject owner;
    auto gone = std::make_unique<QObject>();
    QStringList ran;
    timers.schedule("nudge", 20000, 1800000, &owner, [&] { ran << "nudge"; });
    timers.schedule("jobs", 60000, 60000, &owner, [&] { ran << "jobs"; });
    timers.schedule("once", 1500, 0, &owner, [&] { ran << "once"; });
    timers.schedule("orphan", 1000, 0, gone.get(), [&] { ran << "orphan"; });
    // The owner goes away before its work is due at 1000, so "orphan" must neither run nor stay in
    // the pending list.
    gone.reset();
    // One unit short of the first "jobs" run: "once" was due at 1500 and "nudge" at 20000, and
    // they run in that order although "nudge" was scheduled first.
    timers.advance(59999);
    EXPECT_EQ(ran, QStringList({"once", "nudge"}));
    timers.advance(1);
    // The clock goes from 60000 to 180000 in one step, and a repeating entry makes up each run on
    // the way: "jobs" at 120000 and at 180000, after the one at 60000. "nudge" is next due at
    // 1820000, so it stays pending without running again.
    timers.advance(120000);
    EXPECT_EQ(ran, QStringList({"once", "nudge", "jobs", "jobs", "jobs"}));
    EXPECT_EQ(timers.pending(), QStringList({"jobs", "nudge"}));
}

// ---------------------------------------------------------------- sounds

using SoundsTest = HomeTest;

TEST_F(SoundsTest, OwnFilesThemeFallbackAndTheSwitch)
{
    Defaults defaults(home.root() + "/ayarlar.json");
    const QString folder = home.root() + "/sesler";
    QDir().mkpath(folder);
    // Just these two files are put in the folder, which leaves "Bubble" without its file for the
    // check further down.
    for (const char* file : {"gulp.wav", "tink.wav"})
        QFile::copy(QStringLiteral(NOMLET_SOURCE_DIR "/resources/sesler/") + file, folder + '/' + file);
    Sounds sounds(defaults, folder);
    QStringList started;
    // The hook reports the file of each started sound, so the test can follow playback without
    // hearing it. play returns the chosen path, or an empty string when nothing is played.
    sounds.onPlay = [&](const QString& file) { started << QFileInfo(file).fileName(); };

    EXPECT_EQ(QFileInfo(sounds.play("Pop")).fileName(), "gulp.wav");
    sounds.play("Pop"); // restarts the same effect
    EXPECT_EQ(started, QStringList({"gulp.wav", "gulp.wav"}));
    EXPECT_EQ(sounds.play("Tink"), folder + "/tink.wav"); // not in the sound theme: our own
    EXPECT_EQ(sounds.play("Bubble"), QString()); // own file missing: silence, no theme sound
    EXPECT_EQ(sounds.play("NoSuchSound"), QString());
    // Without an output device (as here) nothing is opened for a sound.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_TRUE(sounds.findChildren<QSoundEffect*>().isEmpty());
    }

    // With the switch off, play returns an empty string even for sounds whose files exist, and the
    // hook stays quiet. The list is cleared first because it still holds the earlier starts.
    raw(defaults).set("ses", false);
    started.clear();
    EXPECT_EQ(sounds.play("Pop"), QString());
    EXPECT_EQ(sounds.play("Tink"), QString());
    EXPECT_TRUE(started.isEmpty());
}

// Compares the names the code knows with the files in the source tree, so adding a name to
// ownSounds without its .wav file fails here.
TEST(SoundFiles, EveryOwnSoundShips)
{
    for (const QString& file : Sounds::ownSounds())
        EXPECT_TRUE(QFile::exists(QStringLiteral(NOMLET_SOURCE_DIR "/resources/sesler/") + file + ".wav"))
            << file.toStdString();
}

// ---------------------------------------------------------------- login item

using LoginItemTest = HomeTest;

TEST_F(LoginItemTest, QuotesTheExecLineAsDesktopEntriesRequire)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // A space forces quotes around the path. A dollar sign or a double quote also needs a
    // backslash, and that backslash is doubled because the entry's string value is unescaped once
    // before the command line is split: a$b is written as a\\$b. A percent sign is doubled, since
    // a single one starts a field code, but it needs no quotes.
    const QList<Case> cases = {
        {"/usr/bin/nomlet", "/usr/bin/nomlet"},
        {"/opt/My Apps/nomlet", "\"/opt/My Apps/nomlet\""},
        {"/opt/a$b/nomlet", "\"/opt/a\\\\$b/nomlet\""},
        {"/opt/100%/nomlet", "/opt/100%%/nomlet"},
        {"/opt/q\"x/nomlet", "\"/opt/q\\\\\"x/nomlet\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginItem::quoteExec(c.path), QString(c.exec)) << c.path;
}

TEST_F(LoginItemTest, OnlyAnInstalledProgramRegistersAndOnlyOurEntryIsRemoved)
{
    const QString build = home.root() + "/build";
    // A CMakeCache.txt beside the program marks a build folder. Registration from there is refused
    // and must leave no entry behind.
    writeFileOfSize(build + "/CMakeCache.txt", 1);
    EXPECT_FALSE(LoginItem::installed(build + "/nomlet"));
    EXPECT_FALSE(LoginItem::setEnabled(true, build + "/nomlet").ok());
    EXPECT_FALSE(LoginItem::enabled());

    // The test puts no program at this path, so the answer comes from where the path lies rather
    // than from a file being there.
    const QString exe = home.root() + "/opt/nomlet";
    EXPECT_TRUE(LoginItem::installed(exe));
    EXPECT_TRUE(LoginItem::setEnabled(true, exe).ok());
    EXPECT_TRUE(LoginItem::enabled());
    EXPECT_TRUE(LoginItem::file().startsWith(home.root())); // never the real home
    EXPECT_TRUE(QFile::exists(LoginItem::file()));
    EXPECT_TRUE(LoginItem::setEnabled(false, exe).ok());
    EXPECT_FALSE(QFile::exists(LoginItem::file()));

    // An entry the user wrote under that name is neither replaced nor removed.
    writeFileOfSize(LoginItem::file(), 0);
    // The empty file carries nothing that shows it as our own entry, so both switching on and
    // switching off report failure and the file stays.
    EXPECT_FALSE(LoginItem::setEnabled(true, exe).ok());
    EXPECT_FALSE(LoginItem::setEnabled(false, exe).ok());
    EXPECT_TRUE(QFile::exists(LoginItem::file()));
}

// Only a packaged program counts as installed for the first run's login item.
TEST(LoginItemInstalledProgram, UnderUsrOrOptOrAnAppImage)
{
    struct Case {
        const char *executable, *appImage;
        std::optional<QString> program;
    };
    // The prefix must match whole folders from the root: /usrx is not /usr, and an opt folder
    // inside a home does not count. For a mounted AppImage the result is the image's own path,
    // because the executable's path lies in a temporary mount.
    const Case cases[] = {
        {"/usr/bin/nomlet", "", QString("/usr/bin/nomlet")},
        {"/usr/local/bin/nomlet", "", QString("/usr/local/bin/nomlet")},
        {"/opt/Nomlet/nomlet", "", QString("/opt/Nomlet/nomlet")},
        {"/tmp/.mount_NomletX/usr/bin/nomlet", "/home/u/Apps/Nomlet.AppImage", QString("/home/u/Apps/Nomlet.AppImage")},
        {"/home/u/src/nomlet/build/nomlet", "", std::nullopt},
        {"/usrx/bin/nomlet", "", std::nullopt},
        {"/home/u/opt/nomlet", "", std::nullopt},
        {"/home/u/bin/nomlet", "Nomlet.AppImage", std::nullopt}, // not a path of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginItem::installedProgram(c.executable, c.appImage), c.program) << c.executable;
}
