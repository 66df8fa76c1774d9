// Moves the files named in a list (one path a line) one after another into
// a folder through the file tool's move, each allowed at once, journalled in
// a store on the given folders; prints a line before each move. The crash
// test kills it with SIGKILL part-way.
// Arguments: home, store folder, cloud belly, desktop, target folder, list file.
#include "belly/Store.h"
#include "tools/FileTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7)
        return 2;
    const QStringList args = app.arguments();
    Store store(args[2], args[3], args[4]);
    FileTools::Hands hands;
    hands.store = &store;
    hands.home = args[1];
    hands.confirm = [](const QString&, const QString&, const QString&) { return true; };
    FileTools tools(std::move(hands));
    QFile list(args[6]);
    if (!list.open(QIODevice::ReadOnly))
        return 2;
    int n = 0;
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        std::printf("MOVING %d\n", ++n);
        std::fflush(stdout);
        const QString answer = tools.move({{"kaynak", QString::fromUtf8(line)}, {"hedef_klasor", args[5]}});
        if (!answer.startsWith(QStringLiteral("Taşındı: ")))
            std::fprintf(stderr, "%s\n", answer.toUtf8().constData());
    }
    std::puts("DONE");
    return 0;
}
