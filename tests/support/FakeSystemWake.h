/*
 * Keeps the callbacks given to watch() and runs them synchronously, in the order they came, on
 * each wake(); one whose guard is null or already destroyed is skipped.
 */
#pragma once

#include "platform/SystemWake.h"

#include <QList>
#include <QPointer>

// Wakes when the test says so.
class FakeSystemWake : public SystemWake {
public:
    bool isAvailable = true;

    bool available() const override { return isAvailable; }
    void watch(QObject* guard, std::function<void()> woke) override
    {
        m_watchers.append({QPointer<QObject>(guard), std::move(woke)});
    }

    void wake()
    {
        for (const auto& [guard, woke] : m_watchers)
            if (guard)
                woke();
    }

private:
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_watchers;
};
