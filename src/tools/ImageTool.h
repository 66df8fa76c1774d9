#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Opener;

// The AI's "gorsel_uret": the built-in service draws a picture from an
// English description; it is saved on the Desktop as PNG under a free name
// and opened. Only a picture that decodes is written, and never over an
// existing file. The answer is Turkish: it goes back to the AI.
namespace ImageTool {

inline constexpr int kTimeoutMs = 150'000;
inline constexpr qsizetype kMaxBytes = 19'999'999;

// Where a drawn picture goes, asked for when it has come; nothing when the
// program is going away.
struct Desk {
    QString folder;
    Opener* opener = nullptr;
};
using Where = std::function<std::optional<Desk>()>;

// Starts the drawing and returns; `done` gets the answer once, on the main
// thread. `endpoint` is the service's image address (none: nothing is sent).
void draw(const QJsonObject& arguments, const std::optional<QUrl>& endpoint, Where where,
          std::function<void(const QString&)> done);

} // namespace ImageTool
