#pragma once

#include <QString>
#include <QStringList>

class Privacy;

// File names on their way into a request to the AI travel as data: what the
// privacy shield hides stands as its token, numbers it masks are masked,
// control characters are dropped, the length is capped, and the names go
// inside a block that no name can close.
namespace AiFileNames {

inline constexpr int kMaxLength = 120;

// The name of the file at `path` as the AI may see it.
QString name(const QString& path, Privacy& shield);
// The file's place with "~" for the home folder, its name as name() gives
// it; a hidden file's token alone, so that its folder says nothing either.
QString place(const QString& path, Privacy& shield);
// `text` with control and direction characters dropped, capped at kMaxLength.
QString clean(const QString& text);
// The names as JSON strings between "<dosya-adlari>" lines, with "<" and
// ">" escaped, so that the block ends where it says.
QString block(const QStringList& names);

} // namespace AiFileNames
