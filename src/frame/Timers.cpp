/*
 * Runs named callbacks after a delay, once or repeatedly, against two clocks: Qt's own timers, or
 * a counter that advance moves by hand. The manual clock keeps its work in a list and picks the
 * earliest entry each round, ties going to the one queued first.
 */
#include "Timers.h"

#include <QTimer>

#include <algorithm>

void QtTimers::schedule(const QString& name, int firstMs, int repeatMs, QObject* context, std::function<void()> fn)
{
    auto* timer = new QTimer(context);
    timer->setObjectName(name);
    timer->setSingleShot(repeatMs <= 0);
    timer->setInterval(firstMs);
    // The timer is dealt with before fn runs, since fn may destroy the context, which owns it.
    QObject::connect(timer, &QTimer::timeout, context, [timer, repeatMs, fn] {
        if (repeatMs > 0) {
            if (timer->interval() != repeatMs)
                timer->setInterval(repeatMs);
        } else {
            timer->deleteLater();
        }
        fn();
    });
    timer->start();
}

void ManualTimers::schedule(const QString& name, int firstMs, int repeatMs, QObject* context,
                            std::function<void()> fn)
{
    m_entries.append({name, m_now + firstMs, repeatMs, context, std::move(fn), m_order++});
}

void ManualTimers::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    for (;;) {
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_entries.end() || next->due > end)
            break;
        // Copied out first: erase ends the iterator, and fn may add entries to the list.
        Entry entry = *next;
        m_entries.erase(next);
        m_now = entry.due;
        if (!entry.context)
            continue;
        // Queued again before fn runs, and counted from the due time: first 100, repeat 50 and
        // advance(200) from 0 run it at 100, 150 and 200, leaving 250 pending.
        if (entry.repeatMs > 0) {
            Entry again = entry;
            again.due = entry.due + entry.repeatMs;
            again.order = m_order++;
            m_entries.append(again);
        }
        fired.append(entry.name);
        entry.fn();
    }
    m_now = end;
}

QStringList ManualTimers::pending() const
{
    QList<Entry> sorted = m_entries;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    QStringList names;
    for (const Entry& e : sorted)
        names.append(e.name);
    return names;
}
