/*
 * Checks that a queue runs its jobs one at a time, in order, on a single thread of its own, and
 * that its waiting calls, its destruction and a throwing job keep to that. The jobs write to plain
 * locals of the test, which is sound because the test reads them only after waitUntilIdle, sync,
 * the queue's destruction or the end of an event loop.
 */
#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

// The buffer is larger than the 16 bytes a Linux thread name can take, ending zero included.
std::string currentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(SerialQueueTest, RunsJobsInOrderOnOneNamedThread)
{
    SerialQueue queue("zumbak.dosya-isleri");
    EXPECT_EQ(queue.label(), "zumbak.dosya-isleri");

    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::string name;
    for (int i = 0; i < 200; ++i) {
        // Takes i by value, since the loop has moved on by the time the job runs.
        queue.async([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            if (i == 0)
                name = currentThreadName();
        });
    }
    queue.waitUntilIdle();

    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    for (const auto& id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_EQ(name, "zumbak.dosya-is"); // the kernel keeps 15 bytes
}

TEST(SerialQueueTest, SyncWaitsForEarlierJobsAndMayBeNested)
{
    SerialQueue queue("test.sync");
    std::atomic<int> done{0};
    queue.async([&] {
        // Keeps the first job busy, so a sync that did not wait would see 0 instead of 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ++done;
    });
    int seen = -1;
    bool nestedRan = false;
    queue.sync([&] {
        seen = done;
        // From a job of its own queue: runs in place instead of waiting for itself.
        queue.sync([&] { nestedRan = true; });
        // Waiting for idle from inside a job must return too, or the job would wait for its own
        // end.
        queue.waitUntilIdle();
    });
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(nestedRan);
}

TEST(SerialQueueTest, DestructionRunsWhatIsStillQueued)
{
    std::atomic<int> ran{0};
    {
        SerialQueue queue("test.drain");
        // Holds the thread so that the ten counting jobs are still queued when the scope ends and
        // the destructor has to run them.
        queue.async([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
        for (int i = 0; i < 10; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}

TEST(SerialQueueTest, AThrowingJobDoesNotStopTheQueue)
{
    SerialQueue queue("test.throw");
    EXPECT_NO_FATAL_FAILURE(queue.sync([] { throw std::runtime_error("boom"); }));
    bool ran = false;
    // A second job shows that the thread outlived the exception and still takes work.
    queue.sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(SerialQueueTest, OnMainRunsOnTheMainThread)
{
    SerialQueue queue("test.main");
    QThread* ranOn = nullptr;
    QEventLoop loop;
    queue.async([&] {
        onMain([&] {
            ranOn = QThread::currentThread();
            loop.quit();
        });
    });
    // Ends the loop if the job never arrives; ranOn is then still null and the check below fails.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

} // namespace
