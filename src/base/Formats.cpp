/*
 * Turns numbers into text for the interface language, with ICU supplying the locale's separators
 * and percent sign. pct, num and, through num, bytesText share one helper, which opens a formatter
 * for each call and reports failure as an empty string. On that, pct and num fall back to plain
 * text that ignores the locale.
 */
#include "base/Formats.h"

#include "base/Lang.h"

#include <unicode/unum.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct FormatCloser {
    void operator()(UNumberFormat* f) const { unum_close(f); }
};

// ICU's text for `value`, or an empty string when ICU yields nothing.
QString icuFormat(UNumberFormatStyle style, double value, int minFraction, int maxFraction)
{
    const QByteArray locale = Lang::code().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UNumberFormat, FormatCloser> format(
        unum_open(style, nullptr, 0, locale.constData(), nullptr, &status));
    if (U_FAILURE(status) || !format)
        return {};
    unum_setAttribute(format.get(), UNUM_MIN_FRACTION_DIGITS, minFraction);
    unum_setAttribute(format.get(), UNUM_MAX_FRACTION_DIGITS, maxFraction);
    unum_setAttribute(format.get(), UNUM_ROUNDING_MODE, UNUM_ROUND_HALFEVEN);

    std::vector<UChar> buffer(64);
    int32_t length = unum_formatDouble(format.get(), value, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions do nothing when handed a failing status, so it is reset before the retry.
        // The first call has already returned the full length needed, without the terminator.
        status = U_ZERO_ERROR;
        buffer.resize(size_t(length) + 1);
        length = unum_formatDouble(format.get(), value, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    }
    if (U_FAILURE(status) || length <= 0)
        return {};
    static_assert(sizeof(UChar) == sizeof(QChar));
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

} // namespace

int percentInt(double ratio)
{
    if (!std::isfinite(ratio))
        return 0;
    // Clamping before the multiplication keeps the cast to int in range: a ratio of 37.5 gives
    // 1000, not 3750.
    const double clamped = std::clamp(ratio, -10.0, 10.0);
    return int(std::round(clamped * 100.0)); // std::round: halves away from zero
}

QString pct(int percent)
{
    const QString text = icuFormat(UNUM_PERCENT, double(percent) / 100.0, 0, 0);
    return text.isEmpty() ? QString::number(percent) + '%' : text;
}

QString num(double value, int digits)
{
    digits = std::clamp(digits, 0, 20);
    const QString text = icuFormat(UNUM_DECIMAL, value, 0, digits);
    return text.isEmpty() ? QString::asprintf("%.*f", digits, value) : text;
}

QString bytesText(qint64 bytes, bool memory)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    const double base = memory ? 1024.0 : 1000.0;
    double value = bytes < 0 ? 0.0 : double(bytes);
    int index = 0;
    // 1536 bytes of memory become 1.5 KB after one division. The cap on index keeps sizes beyond
    // the last unit in TB.
    while (value >= base && index < 4) {
        value /= base;
        ++index;
    }
    int digits = 0;
    if (index > 0)
        digits = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    return num(value, digits) + ' ' + QLatin1String(units[index]);
}
