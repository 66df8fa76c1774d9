#pragma once

#include <QString>
#include <QtGlobal>

// Number texts in the interface language (its code as the locale).

// A ratio as a whole percentage: clamped to -10…10, times 100, rounded half
// away from zero; NaN and infinities give 0.
int percentInt(double ratio);
// A whole percentage as text: 45 → "45%" in English, "%45" in Turkish.
QString pct(int percent);
// A decimal with at most `digits` fraction digits, half-to-even rounding.
QString num(double value, int digits = 1);
// A size: base 1024 for memory, 1000 for disk and files.
QString bytesText(qint64 bytes, bool memory = false);
