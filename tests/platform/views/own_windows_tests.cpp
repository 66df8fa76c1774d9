// The program's own dialogs and dialog windows above an always-on-top
// overlay, under a real window manager: the stacking order read back from
// it, also after the overlay was raised again.
#include "platform/views/OwnWindowsAbove.h"

#include "platform/X11Connection.h"
#include "platform/views/Overlay.h"
#include "platform/views/WidgetPrompter.h"

#include "support/WidgetTestMain.h"
#include "support/WindowManager.h"

#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using widgettest::spin;
using widgettest::until;

// The window manager's stacking order, bottom first.
std::vector<uint32_t> stacking()
{
    const X11Connection x = X11Connection::application();
    return x.cardinals(x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 1024);
}

int place(WId window)
{
    const auto order = stacking();
    const auto at = std::find(order.begin(), order.end(), uint32_t(window));
    return at == order.end() ? -1 : int(at - order.begin());
}

class OwnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WindowManager::installed())
            GTEST_SKIP() << "openbox is needed";
        ASSERT_TRUE(manager.start());
        overlay.resize(200, 200);
        Overlay::prepare(&overlay);
        overlay.move(20, 20);
        new OwnWindowsAbove(&overlay);
        overlay.show();
        ASSERT_TRUE(until([&] { return place(overlay.winId()) >= 0; }));
    }

    // Empty when `window` is above the overlay, shown first and again after
    // the overlay was raised; else what went wrong.
    std::string staysAbove(QWidget* window)
    {
        if (!until([&] { return place(window->winId()) >= 0; }))
            return "the window manager never listed the window";
        if (place(window->winId()) < place(overlay.winId()))
            return "under the overlay when shown";
        overlay.raise();
        spin(500);
        if (place(window->winId()) < place(overlay.winId()))
            return "under the overlay once it was raised";
        return {};
    }

    WindowManager manager;
    QWidget overlay;
};

// An alert and a folder chooser asked through the prompter, modal as they are.
TEST_F(OwnWindows, AlertsAndFileChoosersStayAboveTheOverlay)
{
    QTemporaryDir folder;
    for (int kind = 0; kind < 2; ++kind) {
        std::string result = "never shown";
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll->stop();
            poll->deleteLater();
            result = staysAbove(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        poll->start(20);
        WidgetPrompter prompter;
        if (kind == 0)
            prompter.alert({"Put everything back?", "Every file goes back.", {"Cancel", "Put back"}});
        else
            prompter.chooseFolder("Choose", folder.path(), "Choose");
        EXPECT_EQ(result, "") << (kind == 0 ? "alert" : "folder chooser");
    }
}

// The program's small windows (private files, quick look) are dialog
// windows: above the overlay, also one a page of the hub owns.
TEST_F(OwnWindows, DialogWindowsStayAboveTheOverlay)
{
    QWidget lone(nullptr, Qt::Dialog);
    lone.resize(300, 200);
    lone.show();
    EXPECT_EQ(staysAbove(&lone), "");

    QWidget page(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    page.resize(300, 400);
    page.move(400, 20);
    page.show();
    QWidget owned(&page, Qt::Dialog);
    owned.resize(300, 200);
    owned.show();
    EXPECT_EQ(staysAbove(&owned), "");
}

// A floating window shown and raised while a dialog is open (the monster's
// bubble over an alert) goes below the dialog again.
TEST_F(OwnWindows, FloatingWindowsShownLaterStayBelowDialogs)
{
    QWidget alert(nullptr, Qt::Dialog);
    alert.resize(300, 200);
    alert.move(60, 60);
    alert.show();
    ASSERT_EQ(staysAbove(&alert), "");

    QWidget bubble;
    bubble.resize(200, 80);
    Overlay::prepare(&bubble, true);
    bubble.move(80, 80);
    bubble.show();
    bubble.raise();
    Overlay::raiseAbove(&bubble, &overlay);
    ASSERT_TRUE(until([&] { return place(bubble.winId()) >= 0; }));
    spin(500);
    EXPECT_GT(place(alert.winId()), place(bubble.winId()));
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
