// The logs' masking. The shield's detectors read a plain copy of the text, in
// which the ways a number can be written are undone (full-width and other
// digits, dots, dashes, odd spaces, percent escapes, hidden format marks);
// each find is masked where it stands in the original.

#include "privacy/Privacy.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The copy the detectors read, and the span of the logged text behind each of
// its characters.
struct Plain {
    QString text;
    QList<qsizetype> from;
    QList<qsizetype> to;

    void add(QChar c, qsizetype a, qsizetype b)
    {
        text += c;
        from << a;
        to << b;
    }
};

int hexValue(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return -1;
    const char16_t c = text.at(at).unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte of a percent escape at `at`, or -1.
int escapedByte(const QString& text, qsizetype at)
{
    if (at >= text.size() || text.at(at) != u'%')
        return -1;
    const int high = hexValue(text, at + 1);
    const int low = hexValue(text, at + 2);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The code point starting at `at`: a run of percent escapes is read as
// UTF-8. `end` is where it ends in the original.
char32_t codePointAt(const QString& text, qsizetype at, qsizetype& end)
{
    if (const int lead = escapedByte(text, at); lead >= 0) {
        const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                            : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        char32_t value = length == 1 ? char32_t(lead) : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool whole = length > 0;
        for (int i = 1; whole && i < length; ++i) {
            const int next = escapedByte(text, at + 3 * i);
            whole = next >= 0x80 && next <= 0xBF;
            value = (value << 6) | char32_t(next & 0x3F);
        }
        if (whole && value <= 0x10FFFF) {
            end = at + 3 * length;
            return value;
        }
    }
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        end = at + 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    end = at + 1;
    return c.unicode();
}

bool separates(char32_t c)
{
    switch (c) {
    case '.':
    case '-':
    case '_':
    case '/':
    case '+':
    case '\t':
    case 0x2212: // minus sign
        return true;
    default:
        return (c >= 0x2010 && c <= 0x2015) || QChar::category(c) == QChar::Separator_Space;
    }
}

// Digits of any script as ASCII digits, full-width and other compatibility
// forms as the ASCII character they stand for, every run of separators as
// one space; format marks (zero-width spaces and joiners) dropped.
Plain plainOf(const QString& text)
{
    Plain plain;
    bool afterSeparator = false;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        const char32_t original = codePointAt(text, at, end);
        char32_t c = original;
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            c = U'0' + char32_t(QChar::digitValue(c));
        } else if (c >= 0x80) {
            const QString folded = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
            if (folded.size() == 1 && folded.at(0).unicode() < 0x80)
                c = folded.at(0).unicode();
        }
        if (QChar::category(original) == QChar::Other_Format) {
            // Leaves the characters around it side by side.
        } else if (separates(c)) {
            if (afterSeparator)
                plain.to.last() = end;
            else
                plain.add(u' ', at, end);
            afterSeparator = true;
        } else {
            for (const QChar unit : QString::fromUcs4(&c, 1))
                plain.add(unit, at, end);
            afterSeparator = false;
        }
        at = end;
    }
    return plain;
}

// Identity numbers written in groups ("100 000 001 46"): every window of
// whole groups that holds eleven digits, checked as one number.
QStringList groupedIDs(const QString& plain)
{
    thread_local const QRegularExpression run(QStringLiteral(R"((?<![0-9])[0-9]+(?: [0-9]+)+(?![0-9]))"));
    QStringList found;
    QRegularExpressionMatchIterator runs = run.globalMatch(plain);
    while (runs.hasNext()) {
        const QStringList groups = runs.next().captured().split(u' ');
        for (qsizetype first = 0; first < groups.size(); ++first) {
            qsizetype digits = 0;
            for (qsizetype last = first; last < groups.size() && digits < 11; ++last) {
                digits += groups.at(last).size();
                const QStringList window = groups.mid(first, last - first + 1);
                if (digits == 11 && !Privacy::turkishIDs(window.join(QString())).isEmpty())
                    found << window.join(u' ');
            }
        }
    }
    return found;
}

// The shapes of the AI providers' keys: Anthropic, OpenAI and OpenRouter
// ("sk-…"), Groq ("gsk_…") and Google ("AIza…").
QList<std::pair<qsizetype, qsizetype>> apiKeys(const QString& text)
{
    thread_local const QRegularExpression key(QStringLiteral(
        R"((?<![A-Za-z0-9_-])(?:sk-[A-Za-z0-9_-]{20,}|gsk_[A-Za-z0-9]{20,}|AIza[A-Za-z0-9_-]{30,}))"));
    QList<std::pair<qsizetype, qsizetype>> spans;
    QRegularExpressionMatchIterator it = key.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        spans.append({m.capturedStart(), m.capturedEnd()});
    }
    return spans;
}

} // namespace

QString Privacy::redactLog(const QString& text)
{
    const Plain plain = plainOf(text);
    const QStringList findings = cardNumbers(plain.text) + ibans(plain.text) + turkishIDs(plain.text)
                                 + spanishIDs(plain.text) + groupedIDs(plain.text);
    QList<std::pair<qsizetype, qsizetype>> spans = apiKeys(text);
    for (const QString& finding : findings) {
        for (qsizetype at = plain.text.indexOf(finding, 0, Qt::CaseInsensitive); at >= 0 && !finding.isEmpty();
             at = plain.text.indexOf(finding, at + finding.size(), Qt::CaseInsensitive))
            spans.append({plain.from.at(at), plain.to.at(at + finding.size() - 1)});
    }
    if (spans.isEmpty())
        return text;
    std::sort(spans.begin(), spans.end());
    QString out;
    qsizetype done = 0;
    for (const auto& [start, end] : spans) {
        if (end <= done)
            continue;
        if (start >= done) {
            out += QStringView(text).mid(done, start - done);
            out += QStringLiteral("[gizli]");
        }
        done = end;
    }
    out += QStringView(text).mid(done);
    return out;
}
