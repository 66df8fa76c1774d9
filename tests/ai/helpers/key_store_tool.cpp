// The key store in a process of its own: "save ACCOUNT KEY" prints whether
// the key was stored, "load ACCOUNT" prints the key or "(none)".

#include "ai/Keychain.h"

#include <QCoreApplication>

#include <cstdio>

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
    return 2;
}
