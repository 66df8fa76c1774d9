/*
 * Runs WidgetPrompter's alert and folder chooser for real and answers them from inside. Both calls
 * block until their dialog ends, so each test first hands whenModal() a callback that inspects the
 * dialog and closes it; armed after the call, it would come too late. What the callback saw is
 * kept in locals of the test and checked once the call has returned.
 */
#include "platform/views/WidgetPrompter.h"

#include "support/ModalWatch.h"
#include "support/WidgetTestMain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Delivered straight to the widget and handled before this returns, so it does not depend on
// keyboard focus.
void pressEscape(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TEST(WidgetPrompterAlert, TitledNomletWideAndEscPressesTheCancelButton)
{
    WidgetPrompter prompter;
    Prompter::Alert alert;
    alert.message = "3 files are in the belly";
    alert.informative = "If you quit, they stay in the belly. You'll find them there when you open the monster again.";
    alert.buttons = {"Spit all and quit", "Keep them, quit", "Cancel"};
    alert.escape = 2;
    QString title;
    int width = 0;
    whenModal([&](QWidget* box) {
        title = box->windowTitle();
        // QMessageBox's internal name for the informative label. If it is not found, width stays 0
        // and the check below fails.
        if (auto* text = box->findChild<QLabel*>("qt_msgbox_informativelabel"))
            width = text->minimumWidth();
        pressEscape(box);
        // Should Esc do nothing, the first button ends the wait (and the test fails).
        QTimer::singleShot(2000, box, [box] { qobject_cast<QMessageBox*>(box)->buttons().at(0)->click(); });
    });
    EXPECT_EQ(prompter.alert(alert), 2);
    EXPECT_EQ(title, "Nomlet");
    EXPECT_GE(width, 380);

    // Without an escape button, Esc leaves a question of several answers open.
    alert.escape = -1;
    // The click comes 100 ms after Esc, so a box that ignored the key returns 0, the first
    // button's index.
    whenModal([](QWidget* box) {
        pressEscape(box);
        QTimer::singleShot(100, box, [box] { qobject_cast<QMessageBox*>(box)->buttons().at(0)->click(); });
    });
    EXPECT_EQ(prompter.alert(alert), 0);
}

TEST(WidgetPrompterFolder, TheAcceptButtonIsNamedByTheCaller)
{
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    WidgetPrompter prompter;
    QString accept;
    whenModal([&](QWidget* dialog) {
        // If the button is not found, `accept` stays empty and the last check fails.
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Open))
                accept = ok->text();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(prompter.chooseFolder("Where should PDFs go?", start.path(), "Choose"), std::nullopt);
    EXPECT_EQ(accept, "Choose");
}

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
