#include "support/FakeWindowList.h"
#include "support/ManagedDisplayTest.h"
#include "support/QtPrinting.h"
#include "support/TestHome.h"

#include "platform/WindowList.h"
#include "platform/X11Connection.h"
#include "system/AppCloser.h"
#include "tools/SystemTools.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

// The app quitter against real apps on a display of the test's own with a
// real window manager: apps are found by their window class or name, in
// the window list's order, and closed by a close request after the user's
// yes, as the quit dialog does.
class QuitApp : public ManagedDisplayTest {
protected:
    void SetUp() override
    {
        ManagedDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        windows = std::make_shared<X11WindowList>(display.name());
        closer = std::make_unique<AppCloser>(windows);
        SystemTools::Hands hands;
        hands.report = [] { return QStringLiteral("Hafıza: %50 dolu"); };
        hands.windows = windows;
        hands.confirmQuit = [this](const RunningApp& app, const QString& name) {
            asked << name;
            return yes && closer->close(app) > 0;
        };
        tools = std::make_unique<SystemTools>(std::move(hands));
    }

    // The test app under another program name, its window's class set as
    // that program sets it (WM_CLASS "google-chrome", "Google-chrome").
    QProcess* start(const QString& program, const QString& title, const QByteArray& windowClass = {})
    {
        const QString path = home.root() + '/' + program;
        if (!QFile::exists(path)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(NOMLET_X11_APP), path));
        }
        QProcess* app = display.start(path, {title});
        EXPECT_TRUE(app->waitForReadyRead(10000));
        const int pid = int(app->processId());
        EXPECT_TRUE(waitFor([&] {
            for (const WindowList::Window& w : windows->windows())
                if (w.pid == pid) {
                    if (!windowClass.isEmpty()) {
                        const X11Connection x(display.name());
                        const QByteArray value = program.toUtf8() + '\0' + windowClass + '\0';
                        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                            uint32_t(value.size()), value.constData());
                        x.sync();
                    }
                    return true;
                }
            return false;
        }));
        return app;
    }
    QString quit(const QString& name) { return tools->quitApp({{"ad", name}}); }

    TestHome home;
    std::shared_ptr<X11WindowList> windows;
    std::unique_ptr<AppCloser> closer;
    std::unique_ptr<SystemTools> tools;
    QStringList asked;
    bool yes = false;
};

TEST_F(QuitApp, FindsByClassAsksAndClosesOnlyAfterYes)
{
    QProcess* chrome = start("google-chrome", "Yeni sekme", "Google-chrome");
    QProcess* gedit = start("gedit", "Adsız belge");
    QProcess* files = start("nautilus", "Ev");
    ASSERT_TRUE(waitFor([&] { return windows->windows().size() == 3; }));
    ASSERT_EQ(windows->windows()[0].className, QString("Google-chrome"));
    ASSERT_EQ(windows->windows()[1].className, QString("gedit"));

    // Cancel quits nothing.
    yes = false;
    EXPECT_EQ(quit("CHROME"), QString("Kullanıcı kapatmayı reddetti."));
    EXPECT_EQ(asked, QStringList{"google-chrome"});
    EXPECT_FALSE(chrome->waitForFinished(300));

    // A single letter picks the first app in the list's order that holds it.
    EXPECT_EQ(quit("e"), QString("Kullanıcı kapatmayı reddetti."));
    EXPECT_EQ(asked.last(), QString("google-chrome"));
    EXPECT_EQ(quit(" GEDIT "), QString("Kullanıcı kapatmayı reddetti."));
    EXPECT_EQ(asked.last(), QString("gedit"));

    // The file manager is never offered, whatever it is called.
    for (const QString& name : QStringList{"nautilus", "Ev", "yok böyle bir şey"})
        EXPECT_EQ(quit(name), '"' + name + "\" adında açık bir uygulama bulunamadı (dosya yöneticisi, masaüstü ve zumbak kapatılamaz).");
    EXPECT_EQ(quit("  "), QString("Uygulama adı gerekli."));
    EXPECT_EQ(tools->quitApp({{"ad", 3}}), QString("Uygulama adı gerekli."));
    EXPECT_EQ(asked.size(), 3);

    // Yes: a close request; the app ends on its own, the others stay.
    yes = true;
    EXPECT_EQ(quit("chrome"), QString("Kapatma isteği gönderildi."));
    ASSERT_TRUE(chrome->waitForFinished(10000));
    EXPECT_TRUE(chrome->readAllStandardOutput().endsWith("closed\n"));
    EXPECT_EQ(chrome->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gedit->state(), QProcess::Running);
    EXPECT_EQ(files->state(), QProcess::Running);
    EXPECT_EQ(tools->status(), QString("Hafıza: %50 dolu"));
}

// This program's own windows are never offered, whatever they are called.
TEST(QuitOwnApp, NeverThisProgram)
{
    auto windows = std::make_shared<FakeWindowList>();
    windows->listed = {{1, int(::getpid()), "Nomlet", "Nomlet"}};
    QStringList asked;
    SystemTools tools({.report = {}, .windows = windows, .fs = ProcFs(), .confirmQuit = [&](const RunningApp&, const QString& name) {
                           asked << name;
                           return true;
                       }});
    EXPECT_EQ(tools.quitApp({{"ad", "nomlet"}}),
              QString("\"nomlet\" adında açık bir uygulama bulunamadı (dosya yöneticisi, masaüstü ve zumbak kapatılamaz)."));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(windows->closeRequests.isEmpty());
}
