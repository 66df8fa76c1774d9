// Holds Super+Alt with each letter named on its command line, as another
// program would: key_holder j l k. Prints "held" once it holds them all, or
// "taken" when one is held elsewhere already, then lives until killed.
#include "platform/HotKeys.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    HotKeys keys;
    bool all = true;
    for (const QString& letter : QGuiApplication::arguments().mid(1))
        all = keys.add(letter.at(0).unicode(), HotKeys::kSuper | HotKeys::kAlt, [] {}) == HotKeys::Result::Registered
              && all;
    std::puts(all ? "held" : "taken");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
