/*
 * Collects the words and pages of the running conversation and tells whether an address stands
 * whole in them. Each public method first goes through follow(), which drops the collected text
 * once the conversation number changes. Search results are not stored but asked for at each
 * lookup.
 */
#include "tools/ConversationText.h"

namespace {

const QLatin1String kSchemes[] = {QLatin1String("https://"), QLatin1String("http://")};

// Nothing of a longer name or path stands right before the match, unless it
// is the scheme.
bool startsAlone(const QString& text, qsizetype at)
{
    if (at == 0)
        return true;
    // Tested before the character check, which would refuse the slash that ends a scheme.
    for (const QLatin1String scheme : kSchemes)
        if (QStringView(text).left(at).endsWith(scheme, Qt::CaseInsensitive))
            return true;
    const QChar before = text.at(at - 1);
    return !before.isLetterOrNumber() && !QStringView(u"-._~%+@/\\").contains(before);
}

// The address ends where the match ends: a sentence mark or closing bracket
// may follow it, but nothing that would lengthen it.
bool endsAlone(const QString& text, qsizetype end)
{
    // After "site.org/a", the text ")." is skipped and the match holds; in "site.org/a.html" the
    // dot is skipped too, but the "h" refuses it.
    while (end < text.size() && QStringView(u".,;:!?)]}>'\"\u00BB\u201D\u2019").contains(text.at(end)))
        ++end;
    return end == text.size() || text.at(end).isSpace() || text.at(end) == u'<';
}

} // namespace

ConversationText::ConversationText(std::function<quint64()> conversation, std::function<QStringList()> searched)
    : m_conversation(std::move(conversation))
    , m_searched(std::move(searched))
{
}

quint64 ConversationText::follow() const
{
    const quint64 now = m_conversation ? m_conversation() : 0;
    if (now != m_current) {
        m_current = now;
        m_texts.clear();
    }
    return now;
}

void ConversationText::addWords(const QString& words)
{
    follow();
    if (!words.isEmpty())
        m_texts << words;
}

std::function<void(const QString&)> ConversationText::pageRead()
{
    // The weak pointer lets a late page outlive this object, and the number taken now is compared
    // again on arrival.
    return [self = weak_from_this(), conversation = follow()](const QString& text) {
        const std::shared_ptr<ConversationText> still = self.lock();
        if (still && still->follow() == conversation && !text.isEmpty())
            still->m_texts << text;
    };
}

bool ConversationText::holds(const QString& address) const
{
    follow();
    QStringView rest(address);
    for (const QLatin1String scheme : kSchemes)
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            rest = rest.mid(scheme.size());
            break;
        }
    if (rest.isEmpty())
        return false;
    QStringList texts = m_texts;
    if (m_searched)
        texts << m_searched().join(u'\n');
    // Stepping by one goes on past a failed match: "site.org/a" is refused inside "site.org/ab"
    // but may stand alone later.
    for (const QString& text : std::as_const(texts))
        for (qsizetype at = text.indexOf(rest); at >= 0; at = text.indexOf(rest, at + 1))
            if (startsAlone(text, at) && endsAlone(text, at + rest.size()))
                return true;
    return false;
}
