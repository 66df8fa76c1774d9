#pragma once

#include <QJsonObject>
#include <QString>

class DeskTools;

// The AI's "belge_olustur": a Word file, a PDF or comma-separated text on
// the Desktop under a free name, opened unless the call says otherwise.
// Pictures named "zumbak:" + a file name (belly first, then Desktop) are
// embedded unless private; stock-photo placeholders find no photo in this
// version and are left out by the writers. The answer is Turkish: it goes
// back to the AI.
namespace DocumentTool {

// Pictures are embedded at most this long on their longer side.
inline constexpr int kPictureSide = 1400;

// The file's stem: "ad" trimmed, "/" and ":" as "-"; "Belge" when nothing
// is left or it would begin with a dot.
QString stem(const QString& name);

QString answer(const QJsonObject& arguments, const DeskTools& desk);

} // namespace DocumentTool
