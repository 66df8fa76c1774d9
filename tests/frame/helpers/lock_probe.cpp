// Starts like nomlet up to the single-instance lock, with a scripted prompter
// that prints each alert. Prints "HELD" and waits to be killed once it holds
// the lock; otherwise exits with the status the start-up gives.
#include "frame/InstanceLock.h"
#include "platform/Paths.h"
#include "support/FakePrompter.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakePrompter prompter;
    const std::optional<int> status = guardSingleInstance(prompter, Paths::dataDir());
    for (const Prompter::Alert& a : prompter.alerts) {
        std::printf("ALERT\t%s\t%s\t%s\n", a.message.toUtf8().constData(), a.informative.toUtf8().constData(),
                    a.buttons.join('|').toUtf8().constData());
    }
    if (status)
        return *status;
    std::puts("HELD");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
