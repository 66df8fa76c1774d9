#include "onboarding/CrashReporter.h"

#include "frame/Updater.h"
#include "platform/CrashHandler.h"
#include "platform/MachineInfo.h"
#include "platform/Paths.h"

#include <QJsonDocument>
#include <QJsonObject>

// The handler's set-up, apart from the reports' reading: the starter sets it
// up before anything else and links no more than this.

QString CrashReporter::reportsFolder()
{
    return Paths::stateDir() + QStringLiteral("/DiagnosticReports");
}

QByteArray CrashReporter::reportHeader()
{
    const QJsonObject header{
        {QStringLiteral("app_name"), QStringLiteral("Nomlet")},
        {QStringLiteral("app_version"), Updater::currentVersion()},
        {QStringLiteral("build_version"), QString::number(Updater::currentBuild())},
        {QStringLiteral("os_version"), MachineInfo::osVersion()},
    };
    return QJsonDocument(header).toJson(QJsonDocument::Compact);
}

bool CrashReporter::installHandler()
{
    return CrashHandler::install(reportsFolder(), QLatin1String(kReportPrefix), reportHeader());
}
