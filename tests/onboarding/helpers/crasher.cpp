// Installs the crash handler over the folder given and dies the way asked:
// crasher <folder> segv|abort|kill
#include "platform/CrashHandler.h"

#include <QString>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

volatile std::uintptr_t g_bad = 16;

[[gnu::noinline]] void writeThroughBadPointer()
{
    *reinterpret_cast<volatile int*>(g_bad) = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QByteArray header = R"({"app_version":"1.0","build_version":"42","os_version":"Test OS"})";
    if (!CrashHandler::install(QString::fromLocal8Bit(argv[1]), QStringLiteral("Nomlet"), header))
        return 3;
    if (std::strcmp(argv[2], "segv") == 0)
        writeThroughBadPointer();
    else if (std::strcmp(argv[2], "abort") == 0)
        std::abort();
    else if (std::strcmp(argv[2], "kill") == 0)
        ::kill(::getpid(), SIGSEGV); // from outside, as a user's kill would
    return 0;
}
