#pragma once

#include "looks/LookOption.h"
#include "mascot/Look.h"

#include <QList>
#include <QString>

// One category of the appearance page: the text field of `Look` it sets,
// its options in display order and, for four of them, the size its slider
// edits. `key` and `size` are members of `Look`: `look.*key = id`.
struct LookCategory {
    QString title;
    QString Look::*key = nullptr;
    QList<LookOption> options;
    double Look::*size = nullptr; // none without a slider
    QString sizeLabel;            // empty without a slider
    QString icon = QStringLiteral("circle.fill");
};
