#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include <csignal>
#include <sys/prctl.h>

// Programs a test starts beside it, ended (newest first, each by its own
// process id) when the test is done with them.
class TestPrograms {
public:
    TestPrograms() = default;
    ~TestPrograms() { endAll(); }
    TestPrograms(const TestPrograms&) = delete;
    TestPrograms& operator=(const TestPrograms&) = delete;

    QProcess* start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Ends with the test program even when it crashes: a helper left
        // running keeps the test runner's output open, and the run never ends.
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        p->start(program, arguments);
        p->waitForStarted(5000);
        m_programs.push_back(std::move(p));
        return m_programs.back().get();
    }

    void endAll()
    {
        for (auto it = m_programs.rbegin(); it != m_programs.rend(); ++it) {
            QProcess* p = it->get();
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
        m_programs.clear();
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_programs;
};
