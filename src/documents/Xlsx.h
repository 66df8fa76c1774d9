#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OfficePackage;

// Excel workbooks from rows of text cells: every cell is typed here (text,
// number, percentage or formula), the header row styled and frozen, an
// auto filter added, columns sized and total rows set in bold. Failures are
// Turkish: they go back to the AI as the table tool's answer.
class Xlsx {
public:
    static constexpr int kMaxSheets = 20;
    static constexpr int kMaxRows = 5000;
    static constexpr int kMaxCells = 60;

    struct Sheet {
        QString name;
        QList<QStringList> rows; // the first row is the header
    };

    struct Number {
        double value = 0;
        bool percent = false;
    };

    // Writes the workbook as `stem`.xlsx at a free name in `folder`, never
    // replacing anything; the written path, or the reason.
    static Result<QString> write(const QList<Sheet>& sheets, const QString& folder, const QString& stem);

    // The package's parts, for writing or for a look inside.
    static Result<OfficePackage> package(const QList<Sheet>& sheets);

    // The number a cell text stands for ("1.234,56", "12,5%", "€ 1.250").
    static std::optional<Number> number(const QString& text);
    // A formula body (without its "=") ready for the file, or nothing when
    // it must stay text (a function name the spreadsheet would not know).
    static std::optional<QString> cleanFormula(const QString& formula);
    // Column letters of a zero-based index: 0 A, 25 Z, 26 AA.
    static QString column(int index);
    // The names the sheets get: safe characters, at most 31 long, unique
    // without regard to case.
    static QStringList sheetNames(const QList<Sheet>& sheets);
};
