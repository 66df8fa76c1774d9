#pragma once

#include <QString>

namespace Blanks {

// `text` without the spaces and tabs at its ends; line breaks stay, as they
// are the writer's own.
QString trim(const QString& text);
// `text` without any of `characters` at its ends.
QString trim(const QString& text, QStringView characters);

} // namespace Blanks
