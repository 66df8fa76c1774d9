#pragma once

#include "platform/Clipboard.h"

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

    bool available() const override { return isAvailable; }
    quint64 changeCount() const override { return isAvailable ? changes : 0; }
    std::optional<QString> text() const override { return isAvailable ? content : std::nullopt; }
    bool secret() const override { return isAvailable && markedSecret; }
    QStringList formats() const override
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
        copyElsewhere(std::nullopt);
        files = paths;
    }
};
