/*
 * Both overloads end in a queued call on the application object, so `fn` runs later from its event
 * loop, even when posted there.
 */
#include "platform/MainThread.h"

#include <QCoreApplication>

void onMain(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !fn)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void onMain(QObject* guard, std::function<void()> fn)
{
    if (!fn)
        return;
    onMain([g = QPointer<QObject>(guard), fn = std::move(fn)] {
        if (g)
            fn();
    });
}
