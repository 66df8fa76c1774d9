#pragma once

#include "desk/DeskKeys.h"
#include "chat/Mode.h"
#include "platform/Setting.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>

class Defaults;

// The chat's state behind the panel: the answer, whether a request runs,
// its progress, the files that go with the next message, a text handed to
// the input field, and the saved one-click modes (stored under "modlar").
// One per process; main thread only.
class Chat : public QObject {
    Q_OBJECT
public:
    static constexpr const char* modesKey = "modlar";
    static inline const Setting<QJsonArray> modesSetting{modesKey, QJsonArray()};
    static constexpr const char* autoModeKey = DeskKeys::autoModeKey;
    static constexpr Setting<bool> outsideChatOffered{"modEklendi.claude", false};
    static constexpr Setting<bool> smartTidyOffered{"modEklendi.duzenle", false};
    static constexpr int maxAttachments = 8;

    struct Builtin {
        const char* id;
        const char* turkishName;
        const char* englishName;
        const char* turkishPrompt;
        const char* englishPrompt;
    };
    static const std::array<Builtin, 7>& builtins();

    struct Setup {
        // An AI connection is usable at start.
        bool ready = false;
        // Where pasted pictures are kept: the data folder's "Ekler".
        QString attachmentsFolder;
        // An outside AI chat app is installed: its mode is offered once.
        bool outsideChatInstalled = false;
        // The clock of pasted pictures' names; none: the system's.
        std::function<QDateTime()> now{};
    };

    Chat(Defaults& settings, Setup setup, QObject* parent = nullptr);

    // ---- published state --------------------------------------------------

    QString answer() const { return m_answer; }
    void setAnswer(const QString& text);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    QString status() const { return m_status; }
    void setStatus(const QString& text);
    bool ready() const { return m_ready; }
    void setReady(bool ready);
    QStringList steps() const { return m_steps; }
    void setSteps(const QStringList& steps);
    QList<QUrl> attachments() const { return m_attachments; }
    void setAttachments(const QList<QUrl>& files);
    std::optional<QString> draft() const { return m_draft; }
    void setDraft(const std::optional<QString>& text);
    QString typed() const { return m_typed; }
    void setTyped(const QString& text);
    bool demoMode() const { return m_demoMode; }
    void setDemoMode(bool on);
    bool showAdd() const { return m_showAdd; }
    void setShowAdd(bool on);
    const QList<Mode>& modes() const { return m_modes; }
    // Every assignment stores the whole list under "modlar".
    void setModes(const QList<Mode>& modes);

    // Installed by the one who sends; until then they do nothing.
    std::function<void()> stop = [] {};
    std::function<void(const QString&)> send = [](const QString&) {};
    std::function<void()> brief = [] {};
    std::function<void()> reset = [] {};

    // ---- operations --------------------------------------------------------

    // Adds files in order: not a file address, already there, or past the
    // eighth: left out without a word. Folders are allowed.
    void attach(const QList<QUrl>& files);
    // Keeps a pasted picture as a PNG in the attachments folder and attaches
    // it. Nothing happens when the data is no picture or cannot be written.
    void attachImage(const QByteArray& data);
    // Replaces any mode of that name (letter case aside) by a new user mode
    // at the end.
    void addMode(const QString& name, const QString& prompt);
    void remove(const Mode& mode);
    // Built-in modes follow the interface language; "otomatikMod" follows a
    // renamed one.
    void localizeModes();
    // The built-in mode `id` with a fresh id, in the interface language.
    static std::optional<Mode> builtinMode(const QString& id);
    // The stored list, else the five default built-ins. Writes nothing.
    static QList<Mode> loadModes(const Defaults& settings);
    // A desktop entry of an outside AI chat app in `applicationDirs`.
    static bool outsideChatInstalled(const QStringList& applicationDirs);

signals:
    // answer, busy, status, ready, steps, draft, typed, demoMode or showAdd.
    void changed();
    void attachmentsChanged();
    void modesChanged();

private:
    // Sets a published field and tells of the change, when there is one.
    template <typename T>
    void publish(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }
    void addOnce(const Setting<bool>& flag, const QString& id);
    void storeModes() const;

    Defaults& m_settings;
    Setup m_setup;
    QString m_answer;
    bool m_busy = false;
    QString m_status;
    bool m_ready = false;
    QStringList m_steps;
    QList<QUrl> m_attachments;
    std::optional<QString> m_draft;
    QString m_typed;
    bool m_demoMode = false;
    bool m_showAdd = false;
    QList<Mode> m_modes;
};
