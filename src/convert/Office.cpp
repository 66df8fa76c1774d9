#include "Office.h"

#include "Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QUrl>

namespace {

QMutex warmMutex;
QString warmFolder; // guarded by warmMutex

QString warmProfileFolder()
{
    const QMutexLocker lock(&warmMutex);
    return warmFolder;
}

// Copies the folders and plain files under `from` into `to`; links are left
// out.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue;
        const QString target = to + '/' + QDir(from).relativeFilePath(entry.filePath());
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Keeps a profile that just converted as `folder`/profile, unless one is
// there: copied beside it first and put in place whole, so that a reader
// never sees half of one, whichever process gets there first.
void keepWarm(const QString& profile, const QString& folder)
{
    if (QFileInfo::exists(folder + "/profile") || !QDir().mkpath(folder))
        return;
    QTemporaryDir staging(folder + "/kopya-XXXXXX");
    if (staging.isValid() && copyTree(profile, staging.filePath("profile")))
        QDir().rename(staging.filePath("profile"), folder + "/profile");
}

} // namespace

void Office::keepWarmProfileIn(const QString& folder)
{
    const QMutexLocker lock(&warmMutex);
    warmFolder = folder;
}

Result<QString> Office::convert(const QString& input, const QString& format, const QString& workDir,
                                const QString& inputFilter, int timeoutMs)
{
    const QString outDir = workDir + "/out";
    const QString profile = workDir + "/profile";
    if (!QDir().mkpath(outDir) || !QDir().mkpath(profile))
        return Failure{QStringLiteral("no work folder")};
    const QString warm = warmProfileFolder();
    if (!warm.isEmpty() && QFileInfo::exists(warm + "/profile"))
        copyTree(warm + "/profile", profile); // what a short copy lacks, soffice fills in
    ProcessRunner::Options options;
    options.program = "soffice";
    options.arguments = {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                         "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck"};
    if (!inputFilter.isEmpty())
        options.arguments << "--infilter=" + inputFilter;
    options.arguments << "--convert-to" << format << "--outdir" << outDir << QFileInfo(input).absoluteFilePath();
    options.timeoutMs = timeoutMs;
    options.mergeChannels = true;
    // The input and the work folder lie in the conversion's folder.
    const ProcessRunner::Result result = Workspace::run(options, workDir, QFileInfo(workDir).absolutePath());
    const QString ext = format.section(':', 0, 0);
    const QString written = outDir + '/' + QFileInfo(input).completeBaseName() + '.' + ext;
    if (result.ok() && QFileInfo(written).isFile() && QFileInfo(written).size() > 0) {
        if (!warm.isEmpty())
            keepWarm(profile, warm);
        return written;
    }
    return Failure{!result.started    ? result.startError
                   : result.timedOut ? Workspace::tookTooLong()
                                     : QString::fromUtf8(result.stdoutBytes).trimmed()};
}
