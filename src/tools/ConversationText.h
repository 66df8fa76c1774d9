#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The text of one conversation that an address may be taken from without a
// question: the user's own words, the pages read and the engine's own web
// search results. An address found whole in it carries nothing the model
// chose, so nothing it read elsewhere (a file, a memory note) can leave in
// it. When the engine starts a new conversation, the old one's text is
// forgotten. Main thread only.
class ConversationText : public std::enable_shared_from_this<ConversationText> {
public:
    // `conversation` tells which conversation of the engine runs now,
    // `searched` the addresses its web search gave in it.
    explicit ConversationText(std::function<quint64()> conversation = {},
                              std::function<QStringList()> searched = {});

    void addWords(const QString& words);
    // Where the text of a page about to be read goes: into this
    // conversation, never into one begun while the page was read.
    std::function<void(const QString& text)> pageRead();

    // `address` stands in the text whole, as written; its "http://" or
    // "https://" may be missing there or be the other one.
    bool holds(const QString& address) const;

private:
    quint64 follow() const;

    std::function<quint64()> m_conversation;
    std::function<QStringList()> m_searched;
    mutable quint64 m_current = 0;
    mutable QStringList m_texts;
};
