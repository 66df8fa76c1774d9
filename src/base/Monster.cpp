#include "base/Monster.h"

#include "platform/Defaults.h"

#include <algorithm>

namespace {
// Spaces and tabs, not line breaks.
bool isBlank(QChar c) { return c == '\t' || c.category() == QChar::Separator_Space; }
} // namespace

namespace Monster {

QString boundedName(const QString& name)
{
    if (name.size() <= kMaxNameLength)
        return name;
    QString cut = name.left(kMaxNameLength);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

QString name()
{
    const QString stored = Defaults::standard().string(QString::fromLatin1(nameKey), QString());
    qsizetype begin = 0;
    qsizetype end = stored.size();
    while (begin < end && isBlank(stored.at(begin)))
        ++begin;
    while (end > begin && isBlank(stored.at(end - 1)))
        --end;
    if (begin == end)
        return QStringLiteral("Nomlet");
    QString bounded = boundedName(stored.mid(begin, std::min(end - begin, kMaxNameLength + 1)));
    while (isBlank(bounded.back())) // what the cut left at the end
        bounded.chop(1);
    return bounded;
}

} // namespace Monster
