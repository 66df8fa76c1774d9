/*
 * Shows alerts and file or folder choosers as modal Qt dialogs and returns the user's choice once
 * they close. Each entry point first asks available() and gives -1, nullopt or an empty list when
 * widgets cannot be used. alert assembles a QMessageBox step by step, with addDetail rearranging
 * its layout, and then blocks in exec. The choosers set up a QFileDialog and run it; cancelling
 * one gives the same result as having no widgets.
 */
#include "WidgetPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

bool WidgetPrompter::available() const
{
    // Widgets need a QApplication; a plain QCoreApplication, or none at all, fails the cast.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void WidgetPrompter::addDetail(QMessageBox& box, const QString& text)
{
    auto* view = new QPlainTextEdit(text);
    view->setObjectName(QStringLiteral("detail"));
    view->setReadOnly(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(kDetailFontPt);
    view->setFont(mono);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setFixedSize(kDetailWidth, kDetailHeight);
    // Below the texts, in the buttons' row, which moves one down.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* buttons = box.findChild<QDialogButtonBox*>();
    // Relies on QMessageBox using a grid layout with its button box as an item in it.
    const int at = grid && buttons ? grid->indexOf(buttons) : -1;
    // With no button row to be found, the text goes into a new last row of the grid.
    if (at < 0) {
        if (grid)
            grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
        return;
    }
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    // Takes the buttons out of the layout only; they remain children of the box. If they were in
    // row 3, the text takes row 3 and they return in row 4.
    grid->removeWidget(buttons);
    grid->addWidget(view, row, 0, 1, grid->columnCount());
    grid->addWidget(buttons, row + 1, column, rows, columns);
}

// Returns the index of the clicked button in a.buttons, or 0 for the stand-alone OK when that list
// is empty. The result is -1 when no button of the list was clicked.
int WidgetPrompter::alert(const Alert& a)
{
    if (!available())
        return -1;
    QMessageBox box;
    switch (a.style) {
    case Alert::Style::Informational: box.setIcon(QMessageBox::Information); break;
    case Alert::Style::Warning: box.setIcon(QMessageBox::Warning); break;
    case Alert::Style::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.setWindowTitle(QString::fromLatin1(kTitle));
    box.setText(a.message);
    box.setInformativeText(a.informative);
    // The label is found by Qt's internal object name and exists only after setInformativeText was
    // given some text; if it is not found, the width stays as Qt chose it.
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        text->setMinimumWidth(kTextWidth);
    QList<QAbstractButton*> buttons;
    const QStringList titles = a.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : a.buttons;
    // The list keeps the caller's order, which the returned index refers to, wherever the box
    // places the buttons.
    for (const QString& title : titles)
        buttons << box.addButton(title, QMessageBox::AcceptRole);
    // titles is never empty, so first() has a button to return.
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    // An index outside the list, such as 2 with two buttons, leaves the choice of escape button to
    // Qt.
    if (a.escape >= 0 && a.escape < buttons.size())
        box.setEscapeButton(buttons.at(a.escape));
    // The check box first: setting it lays the box out anew.
    if (!a.checkbox.isEmpty())
        box.setCheckBox(new QCheckBox(a.checkbox));
    if (!a.detail.isEmpty())
        addDetail(box, a.detail);
    if (!a.picture.isEmpty()) {
        // A picture that fails to load leaves the style's icon in place. Others are fitted into
        // 420 × 262, small ones enlarged: 840 × 262 becomes 420 × 131, and 210 × 131 becomes 420 ×
        // 262.
        const QPixmap picture(a.picture);
        if (!picture.isNull())
            box.setIconPixmap(picture.scaled(420, 262, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.raise();
    box.activateWindow();
    box.exec();
    // Written whichever way the box was closed, and false when it has no check box. The early
    // return for missing widgets leaves it untouched.
    if (a.checked)
        *a.checked = box.checkBox() && box.checkBox()->isChecked();
    return int(buttons.indexOf(box.clickedButton()));
}

std::optional<QString> WidgetPrompter::chooseFolder(const QString& title, const QString& startDir,
                                                    const QString& accept)
{
    if (!available())
        return std::nullopt;
    QFileDialog dialog(nullptr, title, startDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The list is checked before first() is called on it; an accepted dialog without a selection
    // counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

QStringList WidgetPrompter::chooseFolders(const QString& message, const QString& prompt, const QString& startDir)
{
    if (!available())
        return {};
    // The platform dialogs pick one folder only; Qt's own dialog lets its
    // views take several.
    QFileDialog dialog(nullptr, message, startDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    // The views exist only in Qt's own dialog, so the option must be set before this search.
    // setFileMode also has to come first, as it resets the selection mode to a single item.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QStringList WidgetPrompter::chooseFiles(const QString& prompt, const QString& startDir)
{
    if (!available())
        return {};
    QFileDialog dialog(nullptr, QString(), startDir);
    // Takes one or more files, all of which must exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    // Over every other window, the program's own floating ones too.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec() blocks until the dialog closes, so it is shown, raised and activated beforehand.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
