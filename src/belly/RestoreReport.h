/*
 * Tallies one restore run; renamed files do not spoil ok(), but a problem or leftover does.
 */
#pragma once

#include <QString>
#include <QStringList>

// What putting everything back achieved.
struct RestoreReport {
    int fromBelly = 0;
    int undone = 0;
    QStringList renamed;
    QStringList problems;
    int leftInBelly = 0;
    int leftMoves = 0;

    bool ok() const { return problems.isEmpty() && leftInBelly == 0 && leftMoves == 0; }
};
