/*
 * Stands in for the system clipboard with plain fields that a test sets and reads. Writes through
 * the interface end in copyElsewhere(), so they raise the same change count as another app's copy.
 * Reads end in answer(), either inside read() or later from answerReads().
 */
#pragma once

#include "platform/Clipboard.h"

#include <QPointer>

#include <vector>

// A clipboard in memory. `copyElsewhere` plays another app copying.
class FakeClipboard : public Clipboard {
public:
    bool isAvailable = true;
    quint64 changes = 0;
    std::optional<QString> content;
    QStringList files;
    bool markedSecret = false;
    QStringList marks; // formats beside the text, e.g. a password manager's

    void copyElsewhere(std::optional<QString> text, bool secret = false, QStringList formats = {})
    {
        content = std::move(text);
        files.clear();
        markedSecret = secret;
        marks = std::move(formats);
        ++changes;
    }

    QString html;
    void setHtml(const QString& rich, const QString& plain) override
    {
        // setText() does the work of a copy, so the rich text comes with one change, not two.
        setText(plain);
        html = rich;
    }

    bool available() const override { return isAvailable; }
    quint64 changeCount() const override { return isAvailable ? changes : 0; }
    // Answers at once, as an owner that is quick and small would, or with
    // `slowReads` only at answerReads(), as a slow owner would.
    void read(qsizetype maxBytes, const QStringList& unlessOffered, QObject* context, Done done) override
    {
        ++reads;
        if (!slowReads)
            return answer(maxBytes, unlessOffered, context, std::move(done));
        // Arguments are copied for the later call, while the content is looked up only when
        // answerReads() runs. A context destroyed by then leaves the guard null, and `done` is not
        // called.
        pending.push_back([=, this, guard = QPointer<QObject>(context)] { answer(maxBytes, unlessOffered, guard, done); });
    }
    void answerReads()
    {
        // Taken out first: a callback that reads again then queues for the next answerReads()
        // instead of growing the vector being walked.
        auto now = std::move(pending);
        pending.clear();
        for (const auto& a : now)
            a();
    }
    int reads = 0;
    bool slowReads = false;
    std::vector<std::function<void()>> pending;

    void answer(qsizetype maxBytes, const QStringList& unlessOffered, QObject* context, const Done& done) const
    {
        if (!context)
            return;
        ClipboardContent out;
        if (!isAvailable)
            return done(out);
        out.formats = formats();
        // One listed format on offer is enough to answer with the formats alone, without text.
        for (const QString& type : unlessOffered)
            if (out.formats.contains(type))
                return done(out);
        // The limit counts UTF-8 bytes, not characters: "é" takes 2, so it is too large for a
        // limit of 1 but fits a limit of 2.
        if (content && content->toUtf8().size() > maxBytes)
            out.tooLarge = true;
        else
            out.text = content;
        done(out);
    }
    QStringList formats() const
    {
        if (!isAvailable)
            return {};
        QStringList out = marks;
        if (content)
            out << "text/plain";
        if (markedSecret)
            out << SessionClipboard::kSecretHint;
        return out;
    }
    void setText(const QString& text) override
    {
        if (isAvailable)
            copyElsewhere(text);
    }
    void setFiles(const QStringList& paths) override
    {
        if (!isAvailable)
            return;
        // Clears the text, the marks and the old files and counts the change, so the new paths
        // have to be stored after it.
        copyElsewhere(std::nullopt);
        files = paths;
    }
};
