#pragma once

#include "platform/Result.h"
#include "tools/ToolFiles.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FolderHandle;
class Store;

// The tools that act on single files for the model: moving a file or folder
// inside the home folder (asked first, journalled, undone by putting
// everything back), renaming a belly item, opening files, and writing a
// text file (new files in the three free folders at once, anything else
// asked first, an overwrite only after a backup copy). Each handler answers
// with one Turkish text; every refusal is the answer. Main thread only.
class FileTools {
public:
    struct Hands {
        ToolFiles::Sources files;
        Store* store = nullptr;
        QString home;     // the user's home folder
        QString ownData;  // the program's own data folder, a secret place
        QString backups;  // where overwritten files are copied first
        // Where the writer may make a new file without asking: the Desktop,
        // Documents and Downloads.
        QStringList freeFolders;
        // The permission question; true when the user allowed.
        std::function<bool(const QString& title, const QString& reason, const QString& detail)> confirm;
        // Opens a file with its default application.
        std::function<void(const QString& path)> open;
        // Whether the full-power switch is on (the writer refuses otherwise).
        std::function<bool()> power;
        std::function<void(const QString&)> log;
    };

    explicit FileTools(Hands hands);

    static constexpr int kOpened = 12;
    static constexpr int kContentShown = 1500;
    static constexpr const char* kBackupFormat = "yyyy-MM-dd HH.mm.ss";
    // The answer when a path names another place after the question than
    // before it (a folder swapped for a link while the user read it).
    static constexpr const char* kChangedWhileAsking =
        "Yol, kullanıcı soruyu okurken başka bir yeri gösterir oldu; hiçbir şeye dokunmadım.";

    QString move(const QJsonObject& arguments);
    QString rename(const QJsonObject& arguments);
    QString open(const QJsonObject& arguments);
    QString write(const QJsonObject& arguments);

private:
    std::optional<QString> homePath(const std::optional<QString>& text) const;
    // Whether what `text` names is secret, as written or as resolved (`path`).
    bool secret(const std::optional<QString>& text, const QString& path) const;
    bool hidden(const QString& path) const;
    bool free(const QString& path) const;
    // The file `name` in `folder` copied to the new file `copy`.
    static Result<void> copyOut(const FolderHandle& folder, const QString& name, const QString& copy);
    // A fresh folder for one backup, named by the time; never one already used.
    std::optional<QString> backupFolder(QString* error) const;
    void log(const QString& line) const;

    Hands m_hands;
    ToolFiles m_files;
};
