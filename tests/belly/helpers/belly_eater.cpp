// Eats every file of a folder into a test-mode belly in one batch, then
// exits. The crash test kills it part-way with SIGKILL.
// Arguments: base folder, cloud belly, desktop, the folder to eat from.
#include "belly/Store.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QStringList args = app.arguments();
    Store store(args[1], args[2], args[3]);
    QStringList items;
    for (const QString& n : QDir(args[4]).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        items << args[4] + '/' + n;
    store.eat(items, [](QList<EatenFile> eaten) {
        std::printf("DONE %lld\n", static_cast<long long>(eaten.size()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::puts("STARTED");
    std::fflush(stdout);
    return app.exec();
}
