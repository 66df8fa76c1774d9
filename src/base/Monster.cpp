#include "base/Monster.h"

#include "platform/Defaults.h"

namespace {
// Spaces and tabs, not line breaks.
bool isBlank(QChar c) { return c == '\t' || c.category() == QChar::Separator_Space; }
} // namespace

namespace Monster {

QString name()
{
    const QString stored = Defaults::standard().string(QString::fromLatin1(nameKey), QString());
    qsizetype begin = 0;
    qsizetype end = stored.size();
    while (begin < end && isBlank(stored.at(begin)))
        ++begin;
    while (end > begin && isBlank(stored.at(end - 1)))
        --end;
    return begin < end ? stored.mid(begin, end - begin) : QStringLiteral("Nomlet");
}

} // namespace Monster
