#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class Brain;

// What text from outside the user one engine's conversation holds: a web
// page read or searched, an attachment, a file or folder read by a tool, a
// download handed over, screenshots to name. Such text may carry
// instructions the user never gave, so the tools whose work outlives the
// conversation (a scheduled job, a memory note, a mode, the user's name) ask
// first while it holds any. The record follows the engine: once the
// engine's conversation starts anew, what the last one held is gone. Main
// thread.
class OutsideContent {
public:
    explicit OutsideContent(const Brain& engine);

    // The conversation now holds `what`: one short line for the question
    // ("page read: https://…").
    void add(const QString& what);
    // A tool is about to run with `arguments`: what a reading tool brings in
    // is added.
    void toolRan(const QString& tool, const QJsonObject& arguments);
    // The lines of what the conversation holds, in the order it came, each
    // once; a web search the service ran in it counts.
    QStringList held() const;
    bool any() const { return !held().isEmpty(); }
    // The addresses of the pages read in the conversation.
    QStringList pages() const;

    // The line for what a tool's answer brings in from outside; nothing for
    // a tool whose answer is the program's own.
    static std::optional<QString> brought(const QString& tool, const QJsonObject& arguments);

private:
    // Drops what an earlier conversation held.
    void follow() const;

    const Brain& m_engine;
    mutable quint64 m_conversation = 0;
    mutable QStringList m_held;
    mutable QStringList m_pages;
};
