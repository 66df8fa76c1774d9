// Starts a shell through ProcessRunner that puts a background child of its
// own to sleep and writes both process ids to the file given, then waits.
// The test kills this program with SIGKILL and looks for the two.
#include "platform/ProcessRunner.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    ProcessRunner::Options o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "sleep 300 & echo $! > \"$1.tmp\"; echo $$ >> \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; wait", "sh",
                   app.arguments().at(1)};
    o.timeoutMs = 600000;
    ProcessRunner::run(o);
    return 0;
}
