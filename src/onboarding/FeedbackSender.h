#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class Clipboard;
class Privacy;
class Prompter;

// Sends what the user wrote in the feedback form to the program's own
// service, with the version, the computer and, when the user agrees after
// seeing it, the masked end of the belly's event log. Without a service
// address the text goes to the clipboard instead.
class FeedbackSender {
public:
    static constexpr int kLogLines = 150;

    // ok: delivered or otherwise taken care of; the message is shown as it is.
    using Done = std::function<void(bool ok, const QString& message)>;

    struct Setup {
        Prompter& prompter;
        Clipboard* clipboard; // null: none
        QString logFile;      // the belly's event log
        const Privacy& shield; // masks the log
    };

    // "1.0 (42)"; "dev" and "-" stand in for what a build lacks.
    static QString version(const QString& shortVersion, const QString& build);
    static QString version();
    // The hardware model and the system.
    static QString machine();
    // The last non-empty lines of the log, masked; empty when it cannot be read.
    static QString logExcerpt(const QString& file, const Privacy& shield);
    static QJsonObject record(const QString& text, const QString& name, const QString& log);

    // Calls `done` exactly once, on the main thread; the request holds
    // `done` itself, so the answer reaches the form whoever else is gone.
    static void send(const Setup& setup, const QString& text, const QString& name, bool includeLog, Done done);
};
