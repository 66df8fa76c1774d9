#include "base/Plural.h"

#include "base/Lang.h"

namespace Plural {

bool isOne(qint64 n, const QString& code)
{
    const qint64 m = n < 0 ? -n : n;
    if (code == QLatin1String("fr") || code == QLatin1String("pt"))
        return m <= 1;
    if (code == QLatin1String("ru"))
        return m % 10 == 1 && m % 100 != 11;
    // Turkish, Chinese, Japanese and Korean say a count with one form.
    if (code == QLatin1String("tr") || code == QLatin1String("zh") || code == QLatin1String("ja")
        || code == QLatin1String("ko"))
        return false;
    return m == 1;
}

QString pick(qint64 n, const QString& one, const QString& other)
{
    return isOne(n, Lang::current()) ? one : other;
}

} // namespace Plural
