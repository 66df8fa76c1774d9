#pragma once

#include "documents/Xlsx.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class Opener;

// The AI's "tablo_olustur": sheets of rows as an Excel workbook at a free
// name on the Desktop, opened unless the call says otherwise. The answer
// is Turkish: it goes back to the AI.
namespace TableTool {

// The call's "sayfalar" as the writer's sheets, those without rows left out.
// Cells the model sent as JSON numbers or Booleans become text the writer
// reads back as the same number.
QList<Xlsx::Sheet> sheets(const QJsonObject& arguments);

QString answer(const QJsonObject& arguments, const QString& desktop, Opener* opener);

} // namespace TableTool
