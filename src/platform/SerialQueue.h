#pragma once

#include "platform/MainThread.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A labelled serial queue: one worker thread runs the jobs one after another
// in the order they were queued. The worker thread carries the label as its
// name, so that it shows in a debugger and in /proc.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    // Runs everything still queued, then ends the worker. Must not be called
    // from one of the queue's own jobs.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return m_label; }

    void async(std::function<void()> job);
    // Runs `job` on the worker and waits for it. Called from a job of this
    // queue it runs in place, since waiting for itself would never end.
    void sync(std::function<void()> job);
    // Returns once every job queued before this call has run.
    void waitUntilIdle();
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    const QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
