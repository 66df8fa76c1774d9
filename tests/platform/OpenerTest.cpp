#include "platform/Opener.h"

#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <functional>
#include <map>

namespace {

// Generous: on a busy machine xdg-open takes tens of seconds to hand over.
bool waitUntil(const std::function<bool()>& done, int ms = 120000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// A desktop of the test's own for xdg-open: no desktop environment (its
// generic mode, as under a bare window manager), no system programs, a
// recording viewer and a failing one, a recording browser.
class Opening : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xdg-open").isEmpty())
            GTEST_SKIP() << "xdg-open is needed";
        // The system's types, none of its programs.
        const QString share = home.root() + "/system-share";
        QDir().mkpath(share);
        QFile::link(QStringLiteral("/usr/share/mime"), share + "/mime");
        set("XDG_DATA_DIRS", share);
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            set(name, {});
        // xdg-open looks programs up only with a display; none is opened.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            set("DISPLAY", ":nomlet-none");
        set("BROWSER", program("browser", "browsed"));
        const QString viewer = program("viewer", "viewed");
        home.write(".local/share/applications/nomlet-viewer.desktop",
                   "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer.toUtf8() + " %f\n");
        home.write(".local/share/applications/nomlet-broken.desktop",
                   "[Desktop Entry]\nType=Application\nName=Broken\nExec=/bin/false %f\n");
        opener.onFailed = [this](const QUrl& url, Opener::Action action) { failures.push_back({url, action}); };
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    void set(const QByteArray& name, const QString& value)
    {
        if (!saved.count(name))
            saved[name] = qgetenv(name.constData());
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), QFile::encodeName(value));
    }
    // A program that appends its arguments to the file `log` in the home.
    QString program(const QString& name, const QString& log)
    {
        const QString path = home.write("bin/" + name,
                                        "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + home.root().toUtf8() + "/" + log.toUtf8()
                                            + "'\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    void associate(const QByteArray& lines)
    {
        home.write(".config/mimeapps.list", "[Default Applications]\n" + lines);
    }
    QString logged(const QString& log) const
    {
        QFile f(home.root() + '/' + log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TestHome home;
    std::map<QByteArray, QByteArray> saved;
    DesktopOpener opener;
    std::vector<std::pair<QUrl, Opener::Action>> failures;
};

} // namespace

// A file goes to the program the desktop associates with its type; a type
// with none is refused and reported, never handed to xdg-open's browser
// fallback (which would report success).
TEST_F(Opening, FilesGoToTheirProgramOrAreReportedAsHavingNone)
{
    associate("text/plain=nomlet-viewer.desktop\n");
    const QString text = home.write("Desktop/notes.txt", "hello\n");
    const QString markdown = home.write("Desktop/read.md", "# hello\n"); // a kind of text/plain
    const QString unknown = home.write("Desktop/blob.nomletx", QByteArray("\x00\x01\x02\x03", 4));

    EXPECT_TRUE(opener.open(QUrl::fromLocalFile(text)));
    EXPECT_TRUE(waitUntil([&] { return logged("viewed").contains(text); }));
    EXPECT_TRUE(opener.open(QUrl::fromLocalFile(markdown)));
    EXPECT_TRUE(waitUntil([&] { return logged("viewed").contains(markdown); }));

    EXPECT_FALSE(opener.open(QUrl::fromLocalFile(unknown)));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, QUrl::fromLocalFile(unknown));
    EXPECT_EQ(failures[0].second, Opener::Action::open);
    QThread::msleep(300);
    EXPECT_EQ(logged("browsed"), QString());

    // A file that is gone is not reported: there is nothing to open.
    EXPECT_FALSE(opener.open(QUrl::fromLocalFile(home.desktop() + "/gone.txt")));
    EXPECT_EQ(failures.size(), 1u);
}

// A program that fails at once is reported after open returned; a web
// address still reaches the browser, with no association of its own.
TEST_F(Opening, AFailingProgramIsReportedAndWebAddressesReachTheBrowser)
{
    associate("text/plain=nomlet-broken.desktop\n");
    const QString text = home.write("Desktop/notes.txt", "hello\n");
    EXPECT_TRUE(opener.open(QUrl::fromLocalFile(text)));
    ASSERT_TRUE(waitUntil([&] { return !failures.empty(); }, DesktopOpener::kLateMs));
    EXPECT_EQ(failures[0].first, QUrl::fromLocalFile(text));

    failures.clear();
    const QUrl page(QStringLiteral("http://127.0.0.1:9/release"));
    EXPECT_TRUE(opener.open(page));
    EXPECT_TRUE(waitUntil([&] { return logged("browsed").contains(page.toString()); }));
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(failures.empty());
}

// Without a file manager on the bus the folder is opened, by the program
// for folders; a desktop without one says so.
TEST_F(Opening, ShowingAFileOpensItsFolderOrReportsThatNothingCan)
{
    const QString text = home.write("Documents/report.txt", "r\n");
    EXPECT_FALSE(opener.reveal(text));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, QUrl::fromLocalFile(text));
    EXPECT_EQ(failures[0].second, Opener::Action::reveal);

    associate("inode/directory=nomlet-viewer.desktop\n");
    EXPECT_TRUE(opener.reveal(text));
    EXPECT_TRUE(waitUntil([&] { return logged("viewed").contains(home.documents()); }));
    EXPECT_EQ(failures.size(), 1u);
}

// The file manager gets one request for all the files to show, so that
// they come up selected in one view; files that are gone are left out.
TEST_F(Opening, SeveralFilesGoToTheFileManagerInOneRequest)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    QProcess* manager = bus.start(NOMLET_HELPER_DIR "/session_services", {"--file-manager"});
    ASSERT_NE(manager, nullptr);
    DesktopOpener onBus(bus.connection());
    onBus.onFailed = opener.onFailed;
    const QString a = home.write("Documents/a b.txt", "a\n");
    const QString b = home.write("Downloads/b.txt", "b\n");
    const QString c = home.write("Desktop/ç.txt", "c\n");
    EXPECT_TRUE(onBus.revealAll({a, home.documents() + "/gone.txt", b, c}));
    EXPECT_TRUE(onBus.reveal(a));
    ASSERT_TRUE(waitUntil([&] { return manager->canReadLine(); }));
    QStringList lines;
    waitUntil([&] {
        while (manager->canReadLine())
            lines << QString::fromUtf8(manager->readLine()).trimmed();
        return lines.size() >= 2;
    });
    const auto uri = [](const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };
    EXPECT_EQ(lines, QStringList({"ShowItems " + QStringList({uri(a), uri(b), uri(c)}).join(' '), "ShowItems " + uri(a)}));
    EXPECT_FALSE(onBus.revealAll({home.documents() + "/gone.txt"}));
    EXPECT_TRUE(failures.empty());
}
