#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

// Posts `fn` to the main thread's event loop. Without an application object
// there is no main loop to run it: then `fn` is dropped.
void onMain(std::function<void()> fn);

// The same, dropped when `guard` is gone by the time it would run. The
// guard is taken now, so call it where `guard` is known to be alive (the
// main thread); work started there and finished elsewhere takes guarded().
void onMain(QObject* guard, std::function<void()> fn);

// `fn` wrapped so that it does nothing once `guard` is destroyed. Take it
// on the main thread; call the result on the main thread.
template <typename Fn>
auto guarded(QObject* guard, Fn fn)
{
    return [g = QPointer<QObject>(guard), fn = std::move(fn)](auto&&... args) {
        if (g)
            fn(std::forward<decltype(args)>(args)...);
    };
}
