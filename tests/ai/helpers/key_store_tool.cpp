// The key store in a process of its own: "save ACCOUNT KEY" prints whether
// the key was stored, "load ACCOUNT" prints the key or "(none)", "connect
// KEY" adds a connection with that key and prints the problem text the
// connection editor would show, or "stored".

#include "ai/Connections.h"
#include "platform/Defaults.h"
#include "ai/Keychain.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <optional>

namespace {

int connect(const QString& key)
{
    Connections::Setup setup;
    setup.ai = true;
    setup.settings = &Defaults::standard();
    Connections links(setup);
    QElapsedTimer clock;
    clock.start();
    while (links.migrating() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    AIConnection c;
    c.name = QStringLiteral("Claude");
    c.kind = QStringLiteral("claude");
    c.model = QStringLiteral("m");
    std::optional<Connections::Saved> saved;
    links.upsert(c, key, [&saved](Connections::Saved s) { saved = s; });
    while (!saved && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!saved)
        return 3;
    const QString text = *saved == Connections::Saved::stored      ? QStringLiteral("stored")
                         : *saved == Connections::Saved::noKeyring ? Connections::noKeyringText()
                                                                   : QStringLiteral("not saved");
    std::printf("%s\n", qPrintable(text));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("save")) {
        std::printf("%s\n", Keychain::save(args.at(3), args.at(2)) ? "true" : "false");
        return 0;
    }
    if (args.size() >= 3 && args.at(1) == QLatin1String("load")) {
        std::printf("%s\n", qPrintable(Keychain::load(args.at(2)).value_or(QStringLiteral("(none)"))));
        return 0;
    }
    if (args.size() >= 3 && args.at(1) == QLatin1String("connect"))
        return connect(args.at(2));
    return 2;
}
