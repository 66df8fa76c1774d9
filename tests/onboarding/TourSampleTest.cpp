/*
 * Checks that the tour's sample file never overwrites a user's file and is trashed only while it
 * is still the file the tour made. Each test writes a sample to the test home's desktop, alters
 * what lies there, then calls trashIfUnchanged() on the same TourSample, which has to remember the
 * path it wrote.
 */
#include "onboarding/TourSample.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using TourSampleTest = HomeTest;

const QByteArray kText = "Hi! I'm a sample file the monster made for the tour.";

// A file that can't be opened reads as empty, which differs from both texts compared here.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(TourSampleTest, NeverTakesTheNameOfTheUsersOwnFile)
{
    const QString users = home.write("Desktop/Monster sample file.txt", "my own notes");
    TourSample sample;
    const Result<QString> made = sample.write(home.desktop(), "Monster sample file.txt", kText);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_EQ(made.value(), home.desktop() + "/Monster sample file 2.txt");
    EXPECT_EQ(read(users), "my own notes");
    // A second run keeps the sample still lying there instead of making another.
    EXPECT_EQ(sample.write(home.desktop(), "Monster sample file.txt", kText).value(), made.value());

    // Even with the user's file holding the same words, only the tour's goes.
    QFile::remove(users);
    home.write("Desktop/Monster sample file.txt", kText);
    EXPECT_TRUE(sample.trashIfUnchanged());
    EXPECT_FALSE(QFile::exists(made.value()));
    EXPECT_EQ(read(users), kText);
}

TEST_F(TourSampleTest, OnlyAnUnchangedSampleGoesToTheTrash)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
        bool trashed;
    } cases[] = {
        {"untouched", [](const QString&) {}, true},
        {"edited", [](const QString& p) { QFile f(p); f.open(QIODevice::Append); f.write("!"); }, false},
        {"replaced by a link",
         [](const QString& p) {
             // The name must be free first, as QFile::link does not replace an existing file.
             QFile::remove(p);
             QFile::link("/etc/hostname", p);
         },
         false},
        {"gone", [](const QString& p) { QFile::remove(p); }, false},
    };
    for (const auto& c : cases) {
        // A new sample with its own file name for each case, so files left by earlier cases can't
        // push it to another name.
        TourSample sample;
        const QString path = sample.write(home.desktop(), QString("%1.txt").arg(c.what), kText).value();
        c.change(path);
        EXPECT_EQ(sample.trashIfUnchanged(), c.trashed) << c.what;
        // exists() follows links and is false for one whose target is missing, so the link itself
        // is looked for as well.
        EXPECT_EQ(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !c.trashed && QString(c.what) != "gone")
            << c.what;
    }
}

} // namespace
