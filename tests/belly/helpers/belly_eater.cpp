// Eats the items listed in a file (paths separated by NUL bytes, so that
// any name can be listed) into a test-mode belly in one batch, then exits.
// The crash test kills it part-way with SIGKILL.
// Arguments: base folder, cloud belly, desktop, the list file.
#include "belly/Store.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QStringList args = app.arguments();
    Store store(args[1], args[2], args[3]);
    QFile list(args[4]);
    if (!list.open(QIODevice::ReadOnly))
        return 2;
    QStringList items;
    for (const QByteArray& path : list.readAll().split('\0')) {
        if (!path.isEmpty())
            items << QFile::decodeName(path);
    }
    store.eat(items, [](QList<EatenFile> eaten) {
        std::printf("DONE %lld\n", static_cast<long long>(eaten.size()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::puts("STARTED");
    std::fflush(stdout);
    return app.exec();
}
