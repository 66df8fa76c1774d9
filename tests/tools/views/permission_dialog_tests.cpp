// The permission question as the user meets it: the real dialog, where
// Return denies, and a denied action that leaves the disk as it was.
#include "base/Lang.h"
#include "platform/views/WidgetPrompter.h"
#include "tools/Permission.h"

#include "support/DiskPrint.h"
#include "support/ModalWatch.h"
#include "support/TestHome.h"
#include "support/WidgetTestMain.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

using namespace widgettest;

TEST(PermissionDialog, ReturnDeniesAndTheDiskStaysAsItWas)
{
    TestHome home;
    const QString source = home.write("Downloads/fatura.pdf", "%PDF-1.4 fatura");
    const QString target = home.documents() + "/Faturalar/fatura.pdf";
    const QMap<QString, QByteArray> before = diskPrint(home.root());

    WidgetPrompter prompter;
    QStringList log;
    QString defaultButton;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
        // Should Return do nothing, Allow ends the wait and the test fails.
        QTimer::singleShot(2000, box, [box] { box->buttons().last()->click(); });
    });
    const bool allowed = Permission::confirm(prompter, [&](const QString& line) { log << line; }, "Dosya taşınsın mı?",
                                             "", source + "\n→ " + target);
    if (allowed) {
        QDir().mkpath(QFileInfo(target).path());
        QFile::rename(source, target);
    }
    EXPECT_FALSE(allowed);
    EXPECT_EQ(defaultButton, L("Reddet", "Deny"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith("ONAY reddedildi: " + source + " | → ")) << log.first().toStdString();
    EXPECT_EQ(diskPrint(home.root()), before);
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
