#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// Delayed and repeating work of the frame, on the main thread. Work is tied
// to a context object and is dropped once that object is gone. The running
// program uses Qt timers; tests drive ManualTimers by hand.
class Timers {
public:
    virtual ~Timers() = default;
    // Runs `fn` after `firstMs`, then every `repeatMs` when that is above 0.
    virtual void schedule(const QString& name, int firstMs, int repeatMs, QObject* context,
                          std::function<void()> fn) = 0;
};

class QtTimers : public Timers {
public:
    void schedule(const QString& name, int firstMs, int repeatMs, QObject* context,
                  std::function<void()> fn) override;
};

// A clock that only moves when told to.
class ManualTimers : public Timers {
public:
    void schedule(const QString& name, int firstMs, int repeatMs, QObject* context,
                  std::function<void()> fn) override;

    // Moves the clock on, running every due piece of work in time order
    // (work scheduled meanwhile runs too when it falls due).
    void advance(qint64 ms);
    qint64 now() const { return m_now; }
    // Names of the work still waiting, soonest first.
    QStringList pending() const;
    // Names of the work that ran, in order.
    QStringList fired;

private:
    struct Entry {
        QString name;
        qint64 due = 0;
        int repeatMs = 0;
        QPointer<QObject> context;
        std::function<void()> fn;
        quint64 order = 0;
    };
    QList<Entry> m_entries;
    qint64 m_now = 0;
    quint64 m_order = 0;
};
