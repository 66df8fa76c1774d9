#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Reading a tool call's arguments as the model sent them. A key that is
// missing or holds another type counts as absent; nothing here throws or
// fails outward.
namespace ToolArgs {

// The "names" list, or an empty list when it is missing, not a list, or
// holds anything but texts.
QStringList names(const QJsonObject& arguments);
// The same for the list under `key`.
QStringList texts(const QJsonObject& arguments, const QString& key);
// The text under `key`; nothing when it is missing or not a text.
std::optional<QString> text(const QJsonObject& arguments, const QString& key);
// The file source: only "masaustu" means the Desktop, anything else the belly.
bool fromDesktop(const QJsonObject& arguments);

// A name as names are compared: composed (NFC), lower-cased by the
// locale-independent mapping ("İ" becomes "i" and a combining dot), runs of
// blanks and line breaks made one space, the ends trimmed.
QString plain(const QString& text);
// User-perceived characters.
int characters(const QString& text);
// The first `count` user-perceived characters.
QString firstCharacters(const QString& text, int count);

// The note that ends an answer when private files were held back; empty
// for none. Begins with a space.
QString skippedNote(int count);

} // namespace ToolArgs
