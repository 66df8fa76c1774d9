#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO planted at a name the program opens. Whoever opens it to write or
// read blocks until the other end comes; if that is still so after
// `patienceMs`, the guard comes as the other end (so that the test ends and
// can fail instead of hanging) and `freed()` says so.
class FifoGuard {
public:
    FifoGuard(const QString& path, int patienceMs = 3000)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_thread = std::thread([this, patienceMs] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
            while (!m_done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (m_done)
                return;
            m_freed = true;
            // Both ends, so that readers and writers alike go on; what is
            // written is drained.
            const int reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
            const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer); // a waiting reader sees the end
            char buf[4096];
            while (!m_done) {
                if (reader >= 0)
                    while (::read(reader, buf, sizeof buf) > 0) {}
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (reader >= 0)
                ::close(reader);
        });
    }
    ~FifoGuard()
    {
        m_done = true;
        m_thread.join();
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return m_made; }
    // The program was stuck on the FIFO until the guard stepped in.
    bool freed() const { return m_freed; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_freed{false};
    std::thread m_thread;
};
