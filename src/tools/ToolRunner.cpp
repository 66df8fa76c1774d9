#include "tools/ToolRunner.h"

#include "platform/ProcessRunner.h"

#include <QThreadPool>

#include <cmath>

namespace ToolRunner {

QString cut(const QString& output)
{
    if (output.size() <= kLongText)
        return output;
    return output.left(kHead) + QStringLiteral("\n... (ortası kesildi) ...\n") + output.right(kTail);
}

QString runNow(const QString& program, const QStringList& arguments, double timeoutSeconds,
               const QString& workingDirectory)
{
    ProcessRunner::Options options;
    options.program = program;
    options.arguments = arguments;
    options.workingDirectory = workingDirectory;
    options.timeoutMs = int(std::max(1.0, std::ceil(timeoutSeconds * 1000)));
    options.graceMs = kGraceMs;
    options.mergeChannels = true;
    options.maxOutput = kKeptBytes;
    const ProcessRunner::Result result = ProcessRunner::run(options);
    if (!result.started)
        return QStringLiteral("Başlatılamadı: ") + result.startError;

    const QString text = cut(QString::fromUtf8(result.stdoutBytes));
    QString first;
    if (result.timedOut)
        first = QStringLiteral("Süre doldu (") + QString::number(qint64(timeoutSeconds)) + QStringLiteral(" sn), durduruldu.");
    else
        first = QStringLiteral("Çıkış kodu: ") + QString::number(result.crashed ? result.signal : result.exitCode);
    return first + '\n' + (text.isEmpty() ? QStringLiteral("(çıktı yok)") : text);
}

void run(const QString& program, const QStringList& arguments, double timeoutSeconds, const QString& workingDirectory,
         std::function<void(QString)> done)
{
    QThreadPool::globalInstance()->start([=] { done(runNow(program, arguments, timeoutSeconds, workingDirectory)); });
}

} // namespace ToolRunner
