/*
 * Reads the monster's name from the settings, keeps it within a length limit, and attaches Turkish
 * case endings to names. name trims the stored text, passes it through boundedName and falls back
 * to the product name, while withSuffix works from the letters it is given and reads no settings.
 */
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
    // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair; a high surrogate
    // left at the end has lost its other half and goes too.
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

QString name(const Defaults& settings)
{
    const QString stored = nameSetting.read(settings);
    qsizetype begin = 0;
    qsizetype end = stored.size();
    while (begin < end && isBlank(stored.at(begin)))
        ++begin;
    while (end > begin && isBlank(stored.at(end - 1)))
        --end;
    if (begin == end)
        return QString::fromLatin1(productName);
    // One unit beyond the limit is passed on so that boundedName still sees an overlong text. With
    // exactly 40 it would return early and skip its surrogate check.
    QString bounded = boundedName(stored.mid(begin, std::min(end - begin, kMaxNameLength + 1)));
    // This stops before the text runs out, as its first character is known not to be blank.
    while (isBlank(bounded.back())) // what the cut left at the end
        bounded.chop(1);
    return bounded;
}

QString withSuffix(const QString& name, Suffix suffix)
{
    static const QString back = QStringLiteral("aıouAIOU");
    static const QString rounded = QStringLiteral("oöuüOÖUÜ");
    static const QString vowels = QStringLiteral("aeıioöuüAEIİOÖUÜâîûÂÎÛ");
    static const QString voiceless = QStringLiteral("fsthçşkpFSTHÇŞKP");
    QChar last = u'e'; // a name without vowels is read by its letters' names
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (vowels.contains(name.at(i))) {
            last = name.at(i);
            break;
        }
    }
    const QChar end = name.isEmpty() ? QChar(u'e') : name.back();
    const bool afterVowel = vowels.contains(end);
    // "Bulut" has the last vowel "u", back and rounded, so a is "a" and i is "u"; its final "t"
    // makes d a "t", giving Bulut'un, Bulut'a and Bulut'ta.
    const bool isBack = back.contains(last) || last == u'â' || last == u'Â' || last == u'û' || last == u'Û';
    const QChar a = isBack ? u'a' : u'e';
    const QChar i = rounded.contains(last) || last == u'û' || last == u'Û' ? (isBack ? u'u' : u'ü')
                                                                           : (isBack ? u'ı' : u'i');
    const QChar d = voiceless.contains(end) ? u't' : u'd';
    QString ending;
    switch (suffix) {
    case Suffix::genitive:
        ending = afterVowel ? QStringLiteral("n") + i + u'n' : QString(i) + u'n';
        break;
    case Suffix::accusative:
        ending = afterVowel ? QStringLiteral("y") + i : QString(i);
        break;
    case Suffix::dative:
        ending = afterVowel ? QStringLiteral("y") + a : QString(a);
        break;
    case Suffix::locative:
        ending = QString(d) + a;
        break;
    case Suffix::ablative:
        ending = QString(d) + a + u'n';
        break;
    }
    return name + u'\'' + ending;
}

} // namespace Monster
