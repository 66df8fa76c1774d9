#include "onboarding/AppActions.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using AppActionsTest = HomeTest;

TEST_F(AppActionsTest, ReportsBeforeInstallationChangeNothing)
{
    // A fresh process: nobody has installed a handler yet.
    AppActions::shared().setOption("ses", false);
    AppActions::shared().run("privacy");
    AppActions::shared().run("");
    EXPECT_FALSE(Defaults::standard().isStored("ses"));
}

TEST_F(AppActionsTest, EachReportReachesTheCurrentHandlerBeforeTheCallReturns)
{
    AppActions& bridge = AppActions::shared();
    EXPECT_EQ(&bridge, &AppActions::shared());
    QStringList heard;
    bridge.setOption = [&](const QString& key, bool on) { heard << key + (on ? "=1" : "=0"); };
    bridge.run = [&](const QString& name) { heard << name; };
    bridge.setOption("konusma", false);
    EXPECT_EQ(heard, QStringList({"konusma=0"}));
    bridge.run("safety");
    bridge.setOption("ses", true);
    EXPECT_EQ(heard, QStringList({"konusma=0", "safety", "ses=1"}));

    // Whoever installs next replaces the handler.
    QStringList later;
    bridge.run = [&](const QString& name) { later << name; };
    bridge.run("update");
    EXPECT_EQ(later, QStringList({"update"}));
    EXPECT_EQ(heard.size(), 3);
}

} // namespace
