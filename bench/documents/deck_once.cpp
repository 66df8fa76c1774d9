// The deck of deck_bench written once, as a process of its own that loads
// only the document writers: `deck_once FOLDER` (the photos already there).
// Writing a deck needs no display, so no window system is started.

#include "DeckSample.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 2;
    return write(deck(args.at(1), 0, 0, false), args.at(1)) ? 0 : 1;
}
