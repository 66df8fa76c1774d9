#pragma once

#include <QString>

// Counted texts: the caller gives the text for one thing and the text for
// many, each through L, and the interface language's rule picks. Tables
// write their "many" text so that it reads right for every other count
// (Russian as a counted label, "Файлов: 5"), as they hold one text per key.
namespace Plural {

// Whether `n` takes the "one" form in the language of `code`.
bool isOne(qint64 n, const QString& code);
// `one` or `other` for `n` in the current interface language.
QString pick(qint64 n, const QString& one, const QString& other);

} // namespace Plural
