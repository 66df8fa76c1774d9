#pragma once

#include <QString>

namespace Blanks {

// `text` without the spaces and tabs at its ends; line breaks stay, as they
// are the writer's own.
QString trim(const QString& text);

} // namespace Blanks
