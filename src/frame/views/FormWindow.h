#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

// A window of its own for a subsystem's form (Private files, feedback):
// titled and closable, centred on the screen. Its title-bar button only hides
// it, so the same form comes back with its state; the form's own close
// button drops it, and the next opening builds a new one.
class FormWindow {
public:
    // Shows the window in `slot`, built by `makeForm` first when there is
    // none; `makeForm` gets the function that drops the window.
    static void open(QPointer<QWidget>& slot, const QString& title, QSize size,
                     const std::function<QWidget*(std::function<void()> drop)>& makeForm);
    // Drops the window in `slot`, if any.
    static void drop(QPointer<QWidget>& slot);
};
