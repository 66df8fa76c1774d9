// Self-test group of the crash digest.

#include "SelfTest.h"

#include "onboarding/CrashReporter.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// AppDelegate::ask(QString const&), as the handler's symbol lookup names it.
constexpr const char* kCrashSymbol = "_ZN11AppDelegate3askERK7QString";

} // namespace

// A report in the form the fatal-signal handler leaves: a compact header
// line, then the body with the signal and the crashing thread's frames (the
// symbol as the linker names it). The note carries what must never leave
// the computer: a path in the home folder with a card number in it.
QString SelfTestChecks::crashFixture(const QString& home)
{
    const QJsonObject header{
        {"app_name", "Nomlet"},
        {"app_version", "1.0"},
        {"build_version", "202610142300"},
        {"os_version", "Debian GNU/Linux 13"},
    };
    const QJsonObject body{
        {"cpuType", "X86-64"},
        {"exception", QJsonObject{{"type", "SIGSEGV"}, {"signal", "11"}, {"subtype", "SEGV_MAPERR at 0x10"}}},
        {"termination", QJsonObject{{"indicator", "Segmentation fault: 11"}}},
        {"faultingThread", 0},
        {"threads", QJsonArray{QJsonObject{
                        {"frames", QJsonArray{QJsonObject{{"imageIndex", 0},
                                                          {"imageOffset", 123456},
                                                          {"symbol", QString::fromLatin1(kCrashSymbol)},
                                                          {"symbolLocation", 42}}}}}}},
        {"usedImages", QJsonArray{QJsonObject{{"name", "nomlet"}}}},
        {"asi", QJsonObject{{"x", QJsonArray{home + "/Masaüstü/kart 4111 1111 1111 1111.png"}}}},
    };
    return QString::fromUtf8(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '\n'
           + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void SelfTestChecks::crashReport(SelfTest& test)
{
    const QString home = QDir::cleanPath(Paths::home());
    const Privacy shield(&test.settings());
    const QString digest = CrashReporter::summarize(crashFixture(home), shield);
    test.check(digest.contains("SIGSEGV") && digest.contains(QLatin1String(kCrashSymbol)) && !digest.contains(home)
                   && !digest.contains("4111"),
               "Çökme raporu: hata ve satır var; ev klasörü yolu ve kart numarası gizlendi");
}
