#include "platform/WindowList.h"

#include "platform/X11Connection.h"
#include "support/ManagedDisplayTest.h"


#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kApp = QStringLiteral(NOMLET_HELPER_DIR "/x11_app");

QStringList titles(const QList<WindowList::Window>& windows)
{
    QStringList out;
    for (const auto& w : windows)
        out << w.title;
    return out;
}

} // namespace

// A private display with a real window manager.
class WindowManagerTest : public ManagedDisplayTest {
protected:
    X11WindowList list{display.name()};
};

// Two real apps: listed with their process, class and title; the focused
// one is active; a close request reaches the app, which ends on its own.
TEST_F(WindowManagerTest, ListsAppsAndClosesOnePolitely)
{
    EXPECT_TRUE(list.available());
    QProcess* first = display.start(kApp, {"Birinci pencere"});
    ASSERT_TRUE(waitFor([&] { return titles(list.windows()).contains("Birinci pencere"); }));
    QProcess* second = display.start(kApp, {"İkinci pencere · ünicode", "org.example.Second"});
    ASSERT_TRUE(waitFor([&] { return list.windows().size() == 2; }));

    const QList<WindowList::Window> windows = list.windows();
    EXPECT_EQ(titles(windows), QStringList({"Birinci pencere", "İkinci pencere · ünicode"}));
    EXPECT_EQ(windows[0].pid, int(first->processId()));
    EXPECT_EQ(windows[1].pid, int(second->processId()));
    EXPECT_EQ(windows[0].className, "x11_app");
    EXPECT_EQ(windows[0].appId, "");
    EXPECT_EQ(windows[1].appId, "org.example.Second");

    // The window manager focuses the newest window (passing through none).
    EXPECT_TRUE(waitFor([&] { return list.active() == windows[1]; }));

    EXPECT_TRUE(list.close(windows[0].id));
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->readAllStandardOutput(), "shown\nclosed\n");
    EXPECT_EQ(first->exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return list.windows().size() == 1; }));
    EXPECT_EQ(list.windows()[0].title, "İkinci pencere · ünicode");
    EXPECT_EQ(second->state(), QProcess::Running);
}

// A bare window manager draws no desktop; a file manager's desktop window
// is seen, and is no app window of the list.
TEST_F(WindowManagerTest, TellsWhetherSomethingDrawsTheDesktop)
{
    qunsetenv("WAYLAND_DISPLAY");
    display.start(kApp, {"bir uygulama"});
    ASSERT_TRUE(waitFor([&] { return list.windows().size() == 1; }));
    EXPECT_FALSE(list.desktopWindow());
    display.start(kApp, {"masaüstü", "--desktop"});
    ASSERT_TRUE(waitFor([&] { return list.desktopWindow(); }));
    EXPECT_EQ(titles(list.windows()), QStringList{"bir uygulama"});
}

// Ids that are not app windows of the list are never asked to close (the
// next id is one of the app's own hidden windows).
TEST_F(WindowManagerTest, ClosesOnlyListedWindows)
{
    QProcess* app = display.start(kApp, {"kalsın"});
    ASSERT_TRUE(waitFor([&] { return list.windows().size() == 1; }));
    const quint32 id = list.windows()[0].id;
    for (quint32 other : {0u, id + 1, 0xffffffu})
        EXPECT_FALSE(list.close(other)) << other;
    EXPECT_FALSE(app->waitForFinished(300));
}

// Minimising asks the window manager, which iconifies that window only;
// ids the list does not offer are refused.
TEST_F(WindowManagerTest, MinimisesOneListedWindow)
{
    display.start(kApp, {"gizlenecek"});
    display.start(kApp, {"kalacak"});
    ASSERT_TRUE(waitFor([&] { return list.windows().size() == 2; }));
    const QList<WindowList::Window> windows = list.windows();
    const X11Connection x(display.name());
    const auto state = [&](quint32 id) {
        const auto values = x.cardinals(id, x.atom("WM_STATE"), x.atom("WM_STATE"), 2);
        return values.empty() ? 0u : values[0];
    };
    EXPECT_FALSE(list.minimize(0));
    EXPECT_FALSE(list.minimize(windows[0].id + 1));
    EXPECT_TRUE(list.minimize(windows[0].id));
    EXPECT_TRUE(waitFor([&] { return state(windows[0].id) == 3; })); // IconicState
    EXPECT_EQ(state(windows[1].id), 1u);                           // NormalState
}

// A window manager that lists its clients but does not close them: the
// app itself is asked, through the close request it offers.
TEST(X11WindowList, WithoutCloseSupportAsksTheAppItself)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.valid());
    QProcess* app = display.start(kApp, {"kendi kapansın"});
    ASSERT_TRUE(app->waitForReadyRead(10000));
    const X11Connection x(display.name());
    const xcb_atom_t name = x.atom("_NET_WM_NAME");
    xcb_window_t window = XCB_WINDOW_NONE;
    ASSERT_TRUE(waitFor([&] {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr);
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (x.bytes(children[i], name) == "kendi kapansın")
                window = children[i];
        }
        std::free(tree);
        return window != XCB_WINDOW_NONE;
    }));
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    x.sync();

    X11WindowList list(display.name());
    EXPECT_TRUE(list.available());
    ASSERT_EQ(titles(list.windows()), QStringList{"kendi kapansın"});
    EXPECT_TRUE(list.close(window));
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->readAllStandardOutput(), "shown\nclosed\n");
}

// A bare X server (no window manager) and no X server at all: nothing, at once.
TEST(X11WindowList, WithoutWindowManagerOrDisplayAnswersNothing)
{
    PrivateDisplay bare;
    ASSERT_TRUE(bare.valid());
    for (const QByteArray& name : {bare.name(), QByteArray(":4095")}) {
        X11WindowList list(name);
        EXPECT_FALSE(list.available()) << name.constData();
        EXPECT_TRUE(list.windows().isEmpty());
        EXPECT_FALSE(list.active().has_value());
        EXPECT_FALSE(list.close(1));
    }
}
