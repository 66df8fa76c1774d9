/*
 * Runs queued jobs one at a time on a worker thread that lives as long as the queue. Callers
 * append under a mutex and wake the worker, which takes jobs from the front; waiting for a job is
 * built on the same path, with a flag that the job sets at its end.
 */
#include "SerialQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <pthread.h>

// The worker starts inside the initialiser list and uses the mutex, the condition and the deque at
// once, so m_thread must stay the last member declared.
SerialQueue::SerialQueue(QString label)
    : m_label(std::move(label))
    , m_thread([this] { run(); })
{
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SerialQueue::sync(std::function<void()> job)
{
    if (isCurrent()) {
        job();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    async([&] {
        // Signals the waiter even when the job throws.
        struct Done {
            std::mutex& m;
            std::condition_variable& cv;
            bool& flag;
            ~Done()
            {
                // Notifying under the lock keeps the waiter from returning, and so destroying the
                // condition variable on its stack, before notify_all is done.
                std::lock_guard lock(m);
                flag = true;
                cv.notify_all();
            }
        } signal{doneMutex, doneWake, done};
        job();
    });
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

void SerialQueue::waitUntilIdle()
{
    // From a job of this queue, everything queued before it has already run.
    if (!isCurrent())
        sync([] {});
}

void SerialQueue::run()
{
    // Thread names are limited to 15 bytes; cut on a whole UTF-8 character.
    const QByteArray full = m_label.toUtf8();
    // With 14 ASCII letters and a two-byte "é", n starts at 15, finds the second half of the "é"
    // there and drops to 14.
    qsizetype n = qMin<qsizetype>(15, full.size());
    while (n > 0 && n < full.size() && (uchar(full.at(n)) & 0xC0) == 0x80)
        --n;
    pthread_setname_np(pthread_self(), full.left(n).constData());

    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopping, and everything has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The lock is released by now, so a job may queue further jobs. An exception leaving the
        // thread function would end the program.
        try {
            job();
        } catch (const std::exception& e) {
            qWarning("SerialQueue %s: a job threw: %s", qPrintable(m_label), e.what());
        } catch (...) {
            qWarning("SerialQueue %s: a job threw", qPrintable(m_label));
        }
    }
}
