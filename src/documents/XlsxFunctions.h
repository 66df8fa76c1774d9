#pragma once

#include <QString>

// Function names a workbook may store in a formula. A name the spreadsheet
// programs do not know (a localised one such as TOPLA) would show #NAME?.
namespace XlsxFunctions {

bool known(const QString& upperName);

} // namespace XlsxFunctions
