#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's clipboard, the one that Ctrl+V pastes from. Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the session has no clipboard shared with other apps.
    virtual bool available() const = 0;
    // Grows by one at every change of the content, ours included; polling
    // it costs nothing. 0 while unavailable.
    virtual quint64 changeCount() const = 0;
    // The plain text on the clipboard; nothing when it holds none.
    virtual std::optional<QString> text() const = 0;
    // The app that put the content there marked it secret (a password).
    virtual bool secret() const = 0;
    // The formats (MIME types) the content is offered in; empty when none.
    virtual QStringList formats() const = 0;
    // Replaces the content with plain text, or with file locations.
    virtual void setText(const QString& text) = 0;
    virtual void setFiles(const QStringList& paths) = 0;
};

// QClipboard of the running application (X11 selections under xcb). Reads
// wait for the owning app, as Qt does, up to its own time limit.
class SessionClipboard : public Clipboard {
public:
    // The mark that password managers put beside a secret they copy.
    static constexpr const char* kSecretHint = "x-kde-passwordManagerHint";

    // Counts changes from now on; needs the application object.
    SessionClipboard();
    ~SessionClipboard() override;

    bool available() const override;
    quint64 changeCount() const override;
    std::optional<QString> text() const override;
    bool secret() const override;
    QStringList formats() const override;
    void setText(const QString& text) override;
    void setFiles(const QStringList& paths) override;

private:
    QPointer<QObject> m_counter;
    quint64 m_changes = 0;
};
