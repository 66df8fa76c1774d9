// The pure detectors of Privacy: name classifier, number finders, masking.

#include "Privacy.h"

#include "base/Lang.h"
#include "privacy/TextRecognizer.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Patterns keep the ICU meaning: \d any decimal digit, \b at Unicode word
// edges. Compiled once per thread; a pattern that does not compile finds
// nothing.
QStringList matches(const QString& pattern, const QString& text)
{
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption));
    QStringList found;
    if (!it->isValid())
        return found;
    QRegularExpressionMatchIterator m = it->globalMatch(text);
    while (m.hasNext())
        found << m.next().captured();
    return found;
}

bool isLetterOrNumber(char32_t c)
{
    return QChar::isLetter(c) || QChar::isNumber(c);
}

// Characters as a reader counts them (grapheme clusters).
qsizetype characterCount(const QString& word)
{
    bool plain = true;
    for (QChar c : word) {
        if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining
            || c.category() == QChar::Mark_Enclosing || c.unicode() == 0x200D) {
            plain = false;
            break;
        }
    }
    if (plain)
        return word.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Drops the extension of the last path component: from its last dot on,
// unless that dot starts the component (".profile" has none).
QString withoutExtension(const QString& name)
{
    QString s = name;
    while (s.size() > 1 && s.endsWith('/'))
        s.chop(1);
    const qsizetype slash = s.lastIndexOf('/');
    const qsizetype dot = s.lastIndexOf('.');
    if (dot > slash + 1)
        s.truncate(dot);
    return s;
}

int digitOf(QChar c)
{
    return c.digitValue();
}

} // namespace

const QStringList& Privacy::stems()
{
    static const QStringList list = {
        "banka",  "bank",     "banco",   "ekstre",   "extracto", "statement", "kart",      "tarjeta",
        "iban",   "dekont",   "maas",    "bordro",   "payslip",  "payroll",   "salary",    "nomina",
        "vergi",  "beyanname", "pasaport", "passport", "pasaporte", "kimlik",   "nufus",     "ehliyet",
        "sifre",  "sifreler", "parola",  "password", "contrasena", "cvv"};
    return list;
}

const QStringList& Privacy::phrases()
{
    static const QStringList list = {
        "credit card",    "debit card",      "bank card",       "card statement", "tax return",
        "id card",        "identity card",   "driver license",  "drivers license", "driving licence",
        "social security", "dni",            "nie",             "ssn",            "tc kimlik",
        "hesap ozeti",    "hesap bilgileri", "account number",  "recovery key",   "seed phrase",
        "backup codes",   "yedek kodlar",    "2fa",             "kurtarma anahtari"};
    return list;
}

QString Privacy::fold(const QString& text)
{
    QString s = text;
    s.replace(QChar(0x0131), QLatin1Char('i'));
    s.replace(QChar(0x0130), QLatin1Char('i'));

    // Compatibility decomposition folds widths (full-width letters) and
    // splits letters from their marks; the marks are then dropped.
    const QString decomposed = s.normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const char32_t ucs = QChar::surrogateToUcs4(c, decomposed.at(i + 1));
            if (QChar::category(ucs) != QChar::Mark_NonSpacing) {
                bare += c;
                bare += decomposed.at(i + 1);
            }
            ++i;
            continue;
        }
        if (c.category() != QChar::Mark_NonSpacing)
            bare += c;
    }
    const QString lower = bare.normalized(QString::NormalizationForm_C).toCaseFolded().toLower();

    // Every character that is neither a letter nor a number becomes one
    // blank, judged on the whole character.
    QString out;
    out.reserve(lower.size());
    bool simple = true;
    for (QChar c : lower) {
        if (c.isSurrogate() || c.category() == QChar::Mark_SpacingCombining || c.category() == QChar::Mark_Enclosing
            || c.unicode() == 0x200D) {
            simple = false;
            break;
        }
    }
    if (simple) {
        for (QChar c : lower)
            out += isLetterOrNumber(c.unicode()) ? c : QChar(' ');
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    qsizetype end;
    while ((end = finder.toNextBoundary()) > 0) {
        const QString cluster = lower.mid(start, end - start);
        const char32_t first = cluster.at(0).isHighSurrogate() && cluster.size() > 1
                                   ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
                                   : char32_t(cluster.at(0).unicode());
        out += isLetterOrNumber(first) ? cluster : QStringLiteral(" ");
        start = end;
    }
    return out;
}

bool Privacy::sensitiveName(const QString& name)
{
    const QStringList words = fold(withoutExtension(name)).split(' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        for (const QString& stem : stems()) {
            if (word.startsWith(stem) && characterCount(word) - stem.size() < 5)
                return true;
        }
    }
    const QString padded = ' ' + words.join(' ') + ' ';
    for (const QString& phrase : phrases()) {
        if (padded.contains(' ' + phrase + ' '))
            return true;
    }
    return false;
}

bool Privacy::luhn(const QString& digits)
{
    int sum = 0;
    int position = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i, ++position) {
        int value = digitOf(digits.at(i));
        if (value < 0)
            return false;
        if (position % 2 == 1) {
            value *= 2;
            if (value >= 10)
                value -= 9;
        }
        sum += value;
    }
    return sum % 10 == 0;
}

namespace {

bool isCard(const QString& match)
{
    QString digits;
    for (QChar c : match) {
        if (c.isDigit())
            digits += c;
    }
    if (digits.size() < 13 || digits.size() > 19)
        return false;
    bool varied = false;
    for (QChar c : digits) {
        if (c != digits.at(0)) {
            varied = true;
            break;
        }
    }
    return varied && Privacy::luhn(digits) && QStringLiteral("3456").contains(digits.at(0));
}

} // namespace

QStringList Privacy::cardNumbers(const QString& text)
{
    // Any grouping: each digit may be followed by one blank or hyphen, so
    // "4111 1111 1111 1111", "4111-1111-1111-1111" and the recognised
    // "4111 111111111111" are all found.
    thread_local const QRegularExpression pattern(QStringLiteral(R"((?<![\d])(?:\d[ \-]?){12,18}\d(?![\d]))"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    struct Found {
        qsizetype start;
        qsizetype end;
        QString text;
    };
    QList<Found> found;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (isCard(m.captured()))
            found.append({m.capturedStart(), m.capturedEnd(), m.captured()});
    }

    // The pattern takes the longest run of groups it can, so a number just
    // before the card ("12.03.2026 4111 1111 1111 1111", "Tutar 250 4111
    // …") is swallowed with it and the card is missed. Every run of more
    // than 13 digits is therefore also tried window by window, whole groups
    // only, longest window first, where nothing was found yet.
    thread_local const QRegularExpression run(QStringLiteral(R"((?<![\d])\d(?:[ \-]?\d){13,}(?![\d]))"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    QRegularExpressionMatchIterator runs = run.globalMatch(text);
    while (runs.hasNext()) {
        const QRegularExpressionMatch r = runs.next();
        // Groups: [start, end) of each unbroken digit sequence, and its length.
        QList<std::pair<qsizetype, qsizetype>> groups;
        for (qsizetype i = r.capturedStart(); i < r.capturedEnd();) {
            qsizetype j = i;
            while (j < r.capturedEnd() && text.at(j).isDigit())
                ++j;
            groups.append({i, j});
            i = j;
            while (i < r.capturedEnd() && !text.at(i).isDigit())
                ++i;
        }
        const auto overlaps = [&](qsizetype a, qsizetype b) {
            for (const Found& f : found) {
                if (a < f.end && f.start < b)
                    return true;
            }
            return false;
        };
        for (qsizetype first = 0; first < groups.size(); ++first) {
            qsizetype digits = 0;
            qsizetype last = first;
            while (last < groups.size() && digits + (groups[last].second - groups[last].first) <= 19) {
                digits += groups[last].second - groups[last].first;
                ++last;
            }
            // Longest window first, as the pattern would take it.
            for (qsizetype end = last - 1; end >= first; --end) {
                const qsizetype a = groups[first].first;
                const qsizetype b = groups[end].second;
                const QString window = text.mid(a, b - a);
                if (!overlaps(a, b) && isCard(window)) {
                    found.append({a, b, window});
                    first = end;
                    break;
                }
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.start < y.start; });
    QStringList texts;
    for (const Found& f : found)
        texts << f.text;
    return texts;
}

namespace {

// ISO 13616: the first four characters moved to the end, letters as 10…35,
// the whole number modulo 97 must be 1.
bool ibanChecks(const QString& compact)
{
    if (compact.size() < 15 || compact.size() > 34)
        return false;
    const QString moved = compact.mid(4) + compact.left(4);
    int remainder = 0;
    for (QChar c : moved) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c.unicode() - 'A' + 10;
        else if ((value = digitOf(c)) < 0)
            return false;
        const QString decimal = QString::number(value);
        for (QChar d : decimal)
            remainder = (remainder * 10 + (d.unicode() - '0')) % 97;
    }
    return remainder == 1;
}

} // namespace

QStringList Privacy::ibans(const QString& text)
{
    thread_local const QRegularExpression pattern(QStringLiteral(R"(\b[A-Z]{2}\d{2}(?:[ ]?[A-Z0-9]){11,30}\b)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    const QString upper = text.toUpper();
    QStringList found;
    qsizetype offset = 0;
    while (offset < upper.size()) {
        const QRegularExpressionMatch m = pattern.match(upper, offset);
        if (!m.hasMatch())
            break;
        offset = m.capturedEnd();
        // The pattern runs on into a word that follows the number ("… 26
        // TAMAM"); then the longest shorter piece that ends before a blank
        // and passes the check is the IBAN, and the search goes on after it.
        QString candidate = m.captured();
        while (true) {
            QString compact = candidate;
            compact.remove(' ');
            if (ibanChecks(compact)) {
                found << candidate;
                offset = m.capturedStart() + candidate.size();
                break;
            }
            const qsizetype blank = candidate.lastIndexOf(' ');
            if (blank < 4)
                break;
            candidate.truncate(blank);
        }
    }
    return found;
}

QStringList Privacy::turkishIDs(const QString& text)
{
    static const QString pattern = QStringLiteral(R"((?<!\d)[1-9]\d{10}(?!\d))");
    QStringList found;
    for (const QString& match : matches(pattern, text)) {
        int d[11];
        bool ok = match.size() == 11;
        for (int i = 0; ok && i < 11; ++i) {
            d[i] = digitOf(match.at(i));
            ok = d[i] >= 0;
        }
        if (!ok)
            continue;
        int tenth = ((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10;
        if (tenth < 0)
            tenth += 10;
        int sum = 0;
        for (int i = 0; i < 10; ++i)
            sum += d[i];
        if (d[9] == tenth && d[10] == sum % 10)
            found << match;
    }
    return found;
}

QStringList Privacy::spanishIDs(const QString& text)
{
    static const QString letters = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
    static const QString pattern = QStringLiteral(R"(\b\d{8}[A-Z]\b)");
    QStringList found;
    for (const QString& match : matches(pattern, text.toUpper())) {
        if (match.size() != 9)
            continue;
        qint64 number = 0;
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i) {
            const int d = digitOf(match.at(i));
            ok = d >= 0;
            number = number * 10 + d;
        }
        if (ok && match.at(8) == letters.at(int(number % 23)))
            found << match;
    }
    return found;
}

bool Privacy::passportLines(const QString& text)
{
    // The meaning of P[<A-Z][A-Z]{3}[A-Z<]{10,}<< in one linear pass: the
    // whole match lies in one run of [A-Z<], so a run qualifies when a start
    // "P?CCC" lies at least 15 characters before the run's last "<<". A
    // regular expression here backtracks quadratically on long runs.
    QString s = text.toUpper();
    s.remove(' ');
    const auto inRun = [](QChar c) { return c == '<' || (c >= 'A' && c <= 'Z'); };
    const auto letter = [](QChar c) { return c >= 'A' && c <= 'Z'; };
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        if (!inRun(s.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        qsizetype lastDouble = -1;
        while (end < n && inRun(s.at(end))) {
            if (end > i && s.at(end) == '<' && s.at(end - 1) == '<')
                lastDouble = end - 1;
            ++end;
        }
        for (qsizetype p = i; lastDouble >= 0 && p + 15 <= lastDouble; ++p) {
            if (s.at(p) == 'P' && letter(s.at(p + 2)) && letter(s.at(p + 3)) && letter(s.at(p + 4)))
                return true;
        }
        i = end;
    }
    return false;
}

std::optional<Privacy::Finding> Privacy::sensitiveFinding(const QString& text)
{
    if (!cardNumbers(text).isEmpty())
        return Finding::card;
    if (!ibans(text).isEmpty())
        return Finding::iban;
    if (passportLines(text))
        return Finding::passport;
    if (!turkishIDs(text).isEmpty() || !spanishIDs(text).isEmpty())
        return Finding::id;
    return std::nullopt;
}

QString Privacy::wording(Finding finding)
{
    switch (finding) {
    case Finding::card:
        return L("kart numarası", "a card number");
    case Finding::iban:
        return QStringLiteral("IBAN");
    case Finding::passport:
        return L("pasaport bilgisi", "passport details");
    case Finding::id:
        return L("kimlik numarası", "an ID number");
    case Finding::uncheckable:
        // What the content check could not look at is treated as private.
        return L("denetlenemeyen bir içerik", "content that could not be checked");
    }
    return {};
}

std::optional<QString> Privacy::sensitiveText(const QString& text)
{
    const std::optional<Finding> finding = sensitiveFinding(text);
    return finding ? std::optional<QString>(wording(*finding)) : std::nullopt;
}

QString Privacy::redact(const QString& text)
{
    const QStringList findings = cardNumbers(text) + ibans(text) + turkishIDs(text) + spanishIDs(text);
    QString out = text;
    for (const QString& finding : findings)
        out.replace(finding, QStringLiteral("[gizli]"), Qt::CaseInsensitive);
    return out;
}

QString Privacy::recognizeText(const QImage& image)
{
    return TextRecognizer::recognize(image);
}

std::optional<QString> Privacy::imageReason(const QImage& image)
{
    return sensitiveText(recognizeText(image));
}
