#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SerialQueue;

// What one read of the clipboard brought back.
struct ClipboardContent {
    // The formats (MIME types, X11 target names) the content is offered in.
    QStringList formats;
    // The plain text, when it is offered and was fetched.
    std::optional<QString> text;
    // The text is larger than the read allowed: it was not fetched.
    bool tooLarge = false;
    // The app that holds the content did not answer in time.
    bool noAnswer = false;
};

// The desktop's clipboard, the one that Ctrl+V pastes from. Main thread only.
class Clipboard {
public:
    using Done = std::function<void(const ClipboardContent&)>;

    virtual ~Clipboard() = default;
    // False when the session has no clipboard shared with other apps.
    virtual bool available() const = 0;
    // Grows by one at every change of the content, ours included; polling
    // it costs nothing. 0 while unavailable.
    virtual quint64 changeCount() const = 0;
    // Reads the content's formats and, unless one of `unlessOffered` is
    // among them, its plain text of at most `maxBytes` bytes (UTF-8). Never
    // waits on the calling thread: the app that holds the content may hang
    // or offer far too much. `done` runs later on the main thread, once,
    // unless `context` is gone by then.
    virtual void read(qsizetype maxBytes, const QStringList& unlessOffered, QObject* context, Done done) = 0;
    // Replaces the content with plain text, or with file locations.
    virtual void setText(const QString& text) = 0;
    virtual void setFiles(const QStringList& paths) = 0;
    // Replaces the content with formatted text and its plain form, for
    // apps that take either.
    virtual void setHtml(const QString& html, const QString& plain) { setText(plain); }
};

// QClipboard of the running application for changes and copies; reads go
// to a worker thread with a connection of its own to the X server (under
// Wayland, XWayland's), each with short time limits.
class SessionClipboard : public Clipboard {
public:
    // The mark that password managers put beside a secret they copy.
    static constexpr const char* kSecretHint = "x-kde-passwordManagerHint";

    // Counts changes from now on; needs the application object.
    SessionClipboard();
    ~SessionClipboard() override;

    bool available() const override;
    quint64 changeCount() const override;
    void read(qsizetype maxBytes, const QStringList& unlessOffered, QObject* context, Done done) override;
    void setText(const QString& text) override;
    void setFiles(const QStringList& paths) override;
    void setHtml(const QString& html, const QString& plain) override;

private:
    QPointer<QObject> m_counter;
    quint64 m_changes = 0;
    std::unique_ptr<SerialQueue> m_reads;
};
