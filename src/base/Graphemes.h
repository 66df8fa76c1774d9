#pragma once

#include <QString>

// Counting and cutting text in user-perceived characters (grapheme
// clusters), so an emoji or a letter with its accent is never split.
namespace Graphemes {

qsizetype count(const QString& text);
// The first `n` characters; the whole text when it has no more.
QString left(const QString& text, qsizetype n);

} // namespace Graphemes
