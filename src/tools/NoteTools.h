#pragma once

#include "privacy/BrainOutput.h"

#include <QDBusConnection>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class Clipboard;
class Opener;

// Handing content to places outside the program: a note (into gnote when it
// answers on the session bus, else a Markdown file in Documents/Notlar
// opened with the default editor), the clipboard, a new online document, an
// outside AI chat and a web address. No argument ever becomes part of a
// command or of a bus call's name: titles and texts travel as values only.
// Main thread only.
class NoteTools {
public:
    struct Hands {
        Clipboard* clipboard = nullptr;
        Opener* opener = nullptr;
        // The session bus, where gnote is looked for.
        QDBusConnection bus = QDBusConnection(QString());
        // Where notes are written when gnote cannot be reached.
        QString notesFolder;
        std::function<bool(const QString& title, const QString& reason, const QString& detail)> confirm;
        // The user's last request, folded.
        std::function<QString()> lastRequest;
        // The address stands whole in the conversation's words and pages.
        std::function<bool(const QString& address)> said;
        // The address is of this computer or the local network (unset:
        // judged by its host alone).
        std::function<bool(const QUrl& url)> inside;
        // The files a call names (first all matches), and how many of a list are private.
        std::function<QStringList(const QStringList& names, bool fromDesktop)> resolve;
        std::function<bool(const QString& path)> isPrivate;
        // Closes the talk panel before the browser comes up.
        std::function<void()> closePanel;
        // The window with the focus (0: unknown), and Ctrl+V into a window
        // that still has it; false where keys cannot be sent.
        std::function<quint64()> activeWindow;
        std::function<bool(quint64 window)> pasteInto;
        // Runs `work` after `ms` on the main thread.
        std::function<void(int ms, std::function<void()> work)> later;
        std::function<void(const QString&)> log;
    };

    static constexpr const char* kDocsNew = "https://docs.google.com/document/create";
    static constexpr const char* kSheetsNew = "https://docs.google.com/spreadsheets/create";
    static constexpr const char* kChatNew = "https://claude.ai/new";
    static constexpr int kHandedFiles = 10;
    static constexpr int kPasteDelayMs = 6000;
    static constexpr const char* kGnoteService = "org.gnome.Gnote";
    static constexpr const char* kGnotePath = "/org/gnome/Gnote/RemoteControl";
    static constexpr const char* kGnoteInterface = "org.gnome.Gnote.RemoteControl";

    explicit NoteTools(Hands hands);

    QString writeNote(const QJsonObject& arguments);
    QString copy(const QJsonObject& arguments);
    QString openDocs(const QJsonObject& arguments);
    QString openAddress(const QJsonObject& arguments);
    void handOver(const QJsonObject& arguments, std::function<void(const BrainOutput&)> reply);

    // The plain text of simple HTML (paragraphs and items on lines of their own).
    static QString plainText(const QString& html);

private:
    bool gnoteReachable() const;
    bool writeGnote(const QString& title, const QString& text, QString& error) const;
    bool writeFile(const QString& title, const QString& html, QString& error) const;
    void log(const QString& line) const;

    Hands m_hands;
};
