#include "Office.h"

#include "Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

Result<QString> Office::convert(const QString& input, const QString& format, const QString& workDir,
                                const QString& inputFilter)
{
    const QString outDir = workDir + "/out";
    const QString profile = workDir + "/profile";
    if (!QDir().mkpath(outDir) || !QDir().mkpath(profile))
        return Failure{QStringLiteral("no work folder")};
    ProcessRunner::Options options;
    options.program = "soffice";
    options.arguments = {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                         "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck"};
    if (!inputFilter.isEmpty())
        options.arguments << "--infilter=" + inputFilter;
    options.arguments << "--convert-to" << format << "--outdir" << outDir << QFileInfo(input).absoluteFilePath();
    options.timeoutMs = kTimeoutMs;
    options.mergeChannels = true;
    // The input and the work folder lie in the conversion's folder.
    const ProcessRunner::Result result = Workspace::run(options, workDir, QFileInfo(workDir).absolutePath());
    const QString ext = format.section(':', 0, 0);
    const QString written = outDir + '/' + QFileInfo(input).completeBaseName() + '.' + ext;
    if (result.ok() && QFileInfo(written).isFile() && QFileInfo(written).size() > 0)
        return written;
    return Failure{!result.started    ? result.startError
                   : result.timedOut ? Workspace::tookTooLong()
                                     : QString::fromUtf8(result.stdoutBytes).trimmed()};
}
