#include "app/CommandLine.h"
#include "app/Launch.h"
#include "devtools/SelfTest.h"
#include "onboarding/CrashReporter.h"
#include "platform/Defaults.h"

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <dlfcn.h>

namespace {

// The program's module: beside this file in the build, in the library
// folder once installed. Only these two places, found from this program's
// own file, never from a search path.
void* openProgram()
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString here = QFileInfo(self).absolutePath();
    QByteArray error;
    for (const QString& dir : {here, here + QStringLiteral("/" NOMLET_MODULE_DIR_FROM_BIN)}) {
        const QString file = dir + QLatin1Char('/') + QLatin1String(Launch::kModuleName);
        if (!QFileInfo::exists(file))
            continue;
        if (void* module = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL))
            return module;
        error = dlerror();
    }
    if (error.isEmpty())
        std::fprintf(stderr, "nomlet: the program's module %s is missing\n", Launch::kModuleName);
    else
        std::fprintf(stderr, "nomlet: %s\n", error.constData());
    return nullptr;
}

int runProgram(int argc, char** argv, Launch::HandOver* launched)
{
    void* module = openProgram();
    if (!module)
        return 1;
    const auto entry = reinterpret_cast<Launch::Entry>(dlsym(module, Launch::kEntry));
    if (!entry) {
        std::fprintf(stderr, "nomlet: %s\n", dlerror());
        return 1;
    }
    // Never closed: its objects live until the process ends.
    return entry(argc, argv, launched);
}

} // namespace

int main(int argc, char** argv)
{
    // The self test needs no display, takes no lock and registers nothing,
    // so it can run beside a live instance.
    if (SelfTest::requested(argc, argv))
        return runProgram(argc, argv, nullptr);
    if (const std::optional<int> status = CommandLine::answer(argc, argv))
        return *status;

    QApplication app(argc, argv);
    // A crash from here on leaves a report that the next start offers.
    CrashReporter::installHandler();
    // Read only: the program's own settings object writes this file.
    const Defaults settings(Defaults::standardFile());
    Launch::HandOver handOver;
    if (const std::optional<int> status = Launch::begin(settings, handOver))
        return *status;
    const int status = runProgram(argc, argv, &handOver);
    handOver.picture.reset();
    return status;
}
