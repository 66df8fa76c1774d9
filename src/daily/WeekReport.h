#pragma once

#include "daily/Companion.h"

#include <QList>
#include <QString>

// What the weekly report card shows: the chosen week and the companion as it
// was when the card opened. The card does not follow later changes.
struct WeekReport {
    Companion::Week week;
    int level = 1;
    QString levelName;
    double progress = 0;
    int streak = 0;
    int best = 0;
    int days = 0;
    bool isCurrent = true;

    // Last week's when `current` is false and one is stored, else the
    // running week as stored (opening never rolls it over).
    static WeekReport of(const Companion& companion, bool current);

    // One stat tile: its symbol, the figure and what it counts.
    struct Tile {
        QString symbol;
        QString value;
        QString label;
    };

    QString kicker() const;
    static QString title();
    // Six tiles, two per row, row by row.
    QList<Tile> tiles() const;
    QString levelLine() const { return levelLine(level, levelName); }
    // "Level 3 · Chubby", also on the companion strip.
    static QString levelLine(int level, const QString& name);
    QString streakLine() const;
    QString togetherLine() const;
    // The picture's wanted name in Downloads, after its week.
    QString fileName() const;
};
