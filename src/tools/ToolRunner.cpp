/*
 * Runs a program to its end and words the outcome as one text. Both runNow overloads describe the
 * process and hand it to runWith, which sets the limits, waits and composes the answer; the run
 * overloads queue the matching runNow on the global thread pool and call back from there. Output
 * is limited twice, first in bytes while it is collected and then in characters by cut. A failed
 * start is also reported as text, so callers get no separate error value.
 */
#include "tools/ToolRunner.h"

#include "platform/ProcessRunner.h"

#include <QThreadPool>

#include <cmath>

namespace ToolRunner {

// For 10,000 characters the first 6,000 and the last 2,500 stay and 1,500 are dropped. Head and
// tail together are shorter than kLongText, so the two parts never overlap.
QString cut(const QString& output)
{
    if (output.size() <= kLongText)
        return output;
    return output.left(kHead) + QStringLiteral("\n... (ortası kesildi) ...\n") + output.right(kTail);
}

namespace {

QString runWith(ProcessRunner::Options options, double timeoutSeconds, const Safety::Bounds* bounds)
{
    // Rounds up so that a fraction is not lost, 1.2345 s becoming 1235 ms, and gives a zero or
    // negative limit 1 ms.
    options.timeoutMs = int(std::max(1.0, std::ceil(timeoutSeconds * 1000)));
    options.graceMs = kGraceMs;
    options.mergeChannels = true;
    options.maxOutput = kKeptBytes;
    // Without bounds these three options keep the process runner's own defaults.
    if (bounds) {
        options.maxTasks = bounds->tasks;
        options.maxResident = bounds->memory;
        options.maxCpuMs = qint64(bounds->cpuSeconds) * 1000;
    }
    const ProcessRunner::Result result = ProcessRunner::run(options);
    if (!result.started)
        return QStringLiteral("Başlatılamadı: ") + result.startError;

    const QString text = cut(QString::fromUtf8(result.stdoutBytes));
    QString first;
    // The order decides which cause is named when several flags are set: time first, then tasks,
    // memory and processor time. The shift by 20 turns bytes into MB, 536870912 into 512. A
    // crashed process shows its signal number where the exit code would stand.
    if (result.timedOut)
        first = QStringLiteral("Süre doldu (") + QString::number(qint64(timeoutSeconds)) + QStringLiteral(" sn), durduruldu.");
    else if (result.overTasks && bounds)
        first = QStringLiteral("Süreç sınırına ulaştı (aynı anda en çok ") + QString::number(bounds->tasks)
                + QStringLiteral(" süreç), komut ve başlattığı her şey durduruldu.");
    else if (result.overMemory && bounds)
        first = QStringLiteral("Bellek sınırına ulaştı (en çok ") + QString::number(bounds->memory >> 20)
                + QStringLiteral(" MB), komut ve başlattığı her şey durduruldu.");
    else if (result.overCpu && bounds)
        first = QStringLiteral("İşlemci süresi sınırına ulaştı (en çok ") + QString::number(bounds->cpuSeconds)
                + QStringLiteral(" sn), komut ve başlattığı her şey durduruldu.");
    else
        first = QStringLiteral("Çıkış kodu: ") + QString::number(result.crashed ? result.signal : result.exitCode);
    return first + '\n' + (text.isEmpty() ? QStringLiteral("(çıktı yok)") : text);
}

} // namespace

QString runNow(const QString& program, const QStringList& arguments, double timeoutSeconds,
               const QString& workingDirectory)
{
    ProcessRunner::Options options;
    options.program = program;
    options.arguments = arguments;
    options.workingDirectory = workingDirectory;
    return runWith(options, timeoutSeconds, nullptr);
}

void run(const QString& program, const QStringList& arguments, double timeoutSeconds, const QString& workingDirectory,
         std::function<void(QString)> done)
{
    // Everything is captured by copy, since the caller's arguments may be gone before a pool
    // thread gets to the job.
    QThreadPool::globalInstance()->start([=] { done(runNow(program, arguments, timeoutSeconds, workingDirectory)); });
}

QString runNow(const Safety::ShellCommand& command, double timeoutSeconds, const QString& workingDirectory)
{
    ProcessRunner::Options options;
    options.program = command.path;
    options.arguments = command.args;
    options.workingDirectory = workingDirectory;
    return runWith(options, timeoutSeconds, &command.bounds);
}

void run(const Safety::ShellCommand& command, double timeoutSeconds, const QString& workingDirectory,
         std::function<void(QString)> done)
{
    QThreadPool::globalInstance()->start([=] { done(runNow(command, timeoutSeconds, workingDirectory)); });
}

} // namespace ToolRunner
