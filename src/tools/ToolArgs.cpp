/*
 * Reads typed values out of a tool call's JSON and offers the text helpers that go with them:
 * comparing names, and counting or cutting by visible characters. Texts cross into ICU and back
 * for this, and when ICU has no data to offer the helpers fall back to simpler rules.
 */
#include "tools/ToolArgs.h"

#include "base/Lang.h"

#include <QJsonArray>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // The length is passed because getBuffer does not promise a terminating null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The grapheme boundaries of `text`, first to last.
template <typename F>
void eachBoundary(const QString& text, F&& visit)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without an iterator each UTF-16 unit counts as a character, so an emoji outside the basic
    // plane counts as two.
    if (U_FAILURE(status) || !it) {
        for (int i = 1; i <= text.size(); ++i)
            if (!visit(i))
                return;
        return;
    }
    const icu::UnicodeString u = toIcu(text);
    it->setText(u);
    // The start position is not visited. Each visit is thus the end of one character, so the
    // number of visits is the number of characters, and empty text gives none.
    it->first();
    for (int32_t at = it->next(); at != icu::BreakIterator::DONE; at = it->next())
        if (!visit(int(at)))
            return;
}

} // namespace

namespace ToolArgs {

QStringList names(const QJsonObject& arguments)
{
    return texts(arguments, QStringLiteral("names"));
}

QStringList texts(const QJsonObject& arguments, const QString& key)
{
    const QJsonValue value = arguments.value(key);
    if (!value.isArray())
        return {};
    QStringList result;
    for (const QJsonValue& item : value.toArray()) {
        // One wrong item voids the whole list, so a tool never acts on part of what was asked.
        if (!item.isString())
            return {};
        result << item.toString();
    }
    return result;
}

std::optional<QString> text(const QJsonObject& arguments, const QString& key)
{
    const QJsonValue value = arguments.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool fromDesktop(const QJsonObject& arguments)
{
    // An absent value never equals a text, so a missing key gives false.
    return text(arguments, QStringLiteral("kaynak")) == QStringLiteral("masaustu");
}

QString plain(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString u = toIcu(text);
    if (U_SUCCESS(status) && nfc) {
        icu::UnicodeString composed = nfc->normalize(u, status);
        if (U_SUCCESS(status))
            u = composed;
    }
    // Lower-casing comes after composing and uses the root locale, so "I" becomes "i" even on a
    // Turkish system.
    u.toLower(icu::Locale::getRoot());
    return fromIcu(u).simplified();
}

int characters(const QString& text)
{
    int count = 0;
    eachBoundary(text, [&count](int) {
        ++count;
        return true;
    });
    return count;
}

QString firstCharacters(const QString& text, int count)
{
    if (count <= 0)
        return {};
    // Stays at the full length when the text has fewer than count characters. For "e", a combining
    // accent and "x" with count 1, the first boundary is 2, so the accent stays with its letter.
    int end = int(text.size());
    int seen = 0;
    eachBoundary(text, [&](int at) {
        if (++seen < count)
            return true;
        end = at;
        return false;
    });
    return text.left(end);
}

QString skippedNote(int count)
{
    if (count <= 0)
        return {};
    return L(" \\(n) gizli dosyaya dokunmadım (banka, kart, kimlik gibi görünüyor; Nomlet bunlara kendiliğinden "
             "dokunmaz).",
             " I didn't touch \\(n) private file(s) (they look like bank, card or ID files; Nomlet never touches those on "
             "its own).",
             {QString::number(count)});
}

} // namespace ToolArgs
