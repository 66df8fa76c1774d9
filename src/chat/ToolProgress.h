#pragma once

#include <QSet>
#include <QString>

class Chat;

// The first-person line the chat shows while a tool of the AI runs
// ("Masaüstüne bakıyorum..."), in the interface language of that moment,
// and the list of finished steps it adds to.
namespace ToolProgress {

// The step list keeps its newest entries only.
inline constexpr int kMaxSteps = 12;

// The line for `tool`; "Çalışıyorum..." / "Working..." for any other.
QString text(const QString& tool);
// The tools whose work leaves something the user sees: a page, a file, a
// note, a copied text.
const QSet<QString>& outputTools();
// Sets the status line and adds the step (without its dots) unless the last
// step says the same.
void show(Chat& chat, const QString& tool);

} // namespace ToolProgress
