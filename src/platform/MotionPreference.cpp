/*
 * Asks gsettings once on a pool thread and shares the answer through one record for the process.
 * The first caller starts the question, callers before the answer wait in a list, and later ones
 * get the stored value. Each path delivers through onMain(), so a callback never runs inside
 * reduced() itself.
 */
#include "platform/MotionPreference.h"

#include "platform/MainThread.h"
#include "platform/ProcessRunner.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <optional>

namespace {

struct Answer {
    QMutex lock;
    std::optional<bool> value;
    bool asked = false;
    QList<std::function<void(bool)>> waiting; // already guarded
};

Answer& answer()
{
    static Answer a;
    return a;
}

bool askGsettings()
{
    ProcessRunner::Options options;
    options.program = QStringLiteral("gsettings");
    options.arguments = {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                         QStringLiteral("enable-animations")};
    options.timeoutMs = 2000;
    options.graceMs = 500;
    const ProcessRunner::Result result = ProcessRunner::run(options);
    // Only an ok result that prints "false" counts as reduced; a failed question means motion is
    // fine.
    return result.ok() && result.stdoutBytes.trimmed() == "false";
}

} // namespace

bool GnomeMotionPreference::available() const
{
    return !QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty();
}

void GnomeMotionPreference::reduced(QObject* guard, std::function<void(bool)> done)
{
    std::function<void(bool)> answerIfAlive = guarded(guard, std::move(done));
    Answer& a = answer();
    QMutexLocker locker(&a.lock);
    if (a.value) {
        onMain(guard, [answerIfAlive, value = *a.value] { answerIfAlive(value); });
        return;
    }
    a.waiting.append(answerIfAlive);
    if (a.asked)
        return;
    a.asked = true;
    // Read here so that the task captures a bool and not `this`, which may be gone when it runs.
    const bool canAsk = available();
    QThreadPool::globalInstance()->start([canAsk] {
        const bool value = canAsk && askGsettings();
        Answer& a = answer();
        QList<std::function<void(bool)>> waiting;
        {
            QMutexLocker locker(&a.lock);
            // Value and list change under one lock: a caller is either in the swapped list or
            // finds the value, so none is left waiting.
            a.value = value;
            waiting.swap(a.waiting);
        }
        onMain([waiting, value] {
            for (const auto& fn : waiting)
                fn(value);
        });
    });
}
