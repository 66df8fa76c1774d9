#pragma once

#include <QList>
#include <QString>

// The presentation lines of the program's self test: a two-slide deck is
// written into `folder` (made when missing) with `picture` on its second
// slide, then looked at; then a small web deck is made and read. Each line's
// name and whether it passed, in order.
namespace DeckChecks {

struct Line {
    bool passed = false;
    QString name;
};

QList<Line> run(const QString& folder, const QString& picture);

} // namespace DeckChecks
