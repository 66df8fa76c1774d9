#include "WidgetPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

bool WidgetPrompter::available() const
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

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
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        text->setMinimumWidth(kTextWidth);
    QList<QAbstractButton*> buttons;
    const QStringList titles = a.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : a.buttons;
    for (const QString& title : titles)
        buttons << box.addButton(title, QMessageBox::AcceptRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    if (a.escape >= 0 && a.escape < buttons.size())
        box.setEscapeButton(buttons.at(a.escape));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.raise();
    box.activateWindow();
    box.exec();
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
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
