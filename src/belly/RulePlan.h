#pragma once

#include <QList>
#include <QString>

// One planned move: a file and the folder it should go into. The folder is
// the destination folder itself; the mover appends the file's name, makes a
// missing folder and picks a free name. Rules only plan; they never move.
struct PlannedMove {
    QString file;   // absolute path
    QString folder; // absolute path of the destination folder

    bool operator==(const PlannedMove& other) const = default;
};

// Ordered; each file stands at most once.
using RulePlan = QList<PlannedMove>;
