#pragma once

#include "documents/Photos.h"

#include <QJsonObject>
#include <QString>

#include <functional>

class DeskTools;

// The AI's "belge_olustur": a Word file, a PDF or comma-separated text on
// the Desktop under a free name, opened unless the call says otherwise.
// Pictures named "zumbak:" + a file name (belly first, then Desktop) are
// embedded unless private; "foto:" placeholders get a stock photo with its
// credit first (withPhotos), and those without one are removed. The answer
// is Turkish: it goes back to the AI.
namespace DocumentTool {

// Pictures are embedded at most this long on their longer side.
inline constexpr int kPictureSide = 1400;

// The file's stem: "ad" trimmed, "/" and ":" as "-"; "Belge" when nothing
// is left or it would begin with a dot.
QString stem(const QString& name);

QString answer(const QJsonObject& arguments, const DeskTools& desk);

// For docx and pdf, finds the stock photos that "icerik" names and puts them
// in as credited figures; `done` gets the arguments so changed (a csv's
// unchanged) once, later, on the main thread: at the latest when the photo
// search gives up.
void withPhotos(const QJsonObject& arguments, const Photos::Service& service,
                std::function<void(const QJsonObject&)> done);

} // namespace DocumentTool
