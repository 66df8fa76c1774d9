// Sets one value in the settings file given and ends at once, as the
// second argument says: "quit" ends the event loop, "exit" calls exit()
// without one, "destroy" drops its own settings object.
#include "platform/Defaults.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString file = app.arguments().at(1);
    const QString how = app.arguments().at(2);
    if (how == QLatin1String("destroy")) {
        Defaults own(file);
        raw(own).set(QStringLiteral("zumbakAdi"), QStringLiteral("Pamuk"));
        return 0;
    }
    Defaults::standard().useFile(file);
    raw(Defaults::standard()).set(QStringLiteral("zumbakAdi"), QStringLiteral("Pamuk"));
    if (how == QLatin1String("exit"))
        std::exit(0);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
