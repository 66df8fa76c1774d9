/*
 * Keeps one form window per caller's slot: opening builds it only when the slot is empty, then
 * shows and raises it, and dropping empties the slot.
 */
#include "frame/views/FormWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

void FormWindow::open(QPointer<QWidget>& slot, const QString& title, QSize size,
                      const std::function<QWidget*(std::function<void()> drop)>& makeForm)
{
    if (!slot) {
        // A dialog window: it stacks above the monster, as its owner.
        auto* window = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowCloseButtonHint);
        // The title-bar button must leave the widget alive, or the slot would clear and the form's
        // state be lost.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(title);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The callback holds the slot by reference, so the slot has to outlive the window.
        layout->addWidget(makeForm([&slot] { drop(slot); }));
        // As wide as asked; taller only when the form needs the room.
        window->setFixedWidth(size.width());
        window->resize(size);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        slot = window;
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

void FormWindow::drop(QPointer<QWidget>& slot)
{
    if (!slot)
        return;
    QWidget* window = slot;
    // Emptied before closing, so a drop made during the close finds nothing.
    slot = nullptr;
    window->close();
    window->deleteLater();
}
