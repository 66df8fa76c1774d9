#pragma once

#include "privacy/BrainOutput.h"
#include "privacy/Safety.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Privacy;

// The tools behind full access: a shell command in the sandbox, the other
// platform's app scripting (refused here: it does not exist on Linux),
// listing any folder and reading any file inside the home folder. Guards
// stand in a fixed order: the full-access switch, the path guard and the
// places of secrets, the privacy shield, the command rules, and last the
// permission question, so that a refused command never shows a dialog.
// Every answer is a Turkish sentence for the model. Main thread only; a
// command's answer arrives on a worker thread.
class PowerTools {
public:
    struct Hands {
        // None: the shield counts as off.
        Privacy* privacy = nullptr;
        QString home;    // the user's home folder
        QString ownData; // the program's own data folder, a secret place
        // Whether the full-access switch is on.
        std::function<bool()> power;
        // The permission question; true when the user allowed.
        std::function<bool(const QString& title, const QString& reason, const QString& detail)> confirm;
        // A sandboxed command with a time limit and its bounds; `done` is
        // called once, on a worker thread.
        std::function<void(const Safety::ShellCommand& command, double seconds, std::function<void(QString)> done)>
            run;
        std::function<void(const QString&)> log;
    };
    using Reply = std::function<void(const BrainOutput&)>;

    explicit PowerTools(Hands hands);

    static constexpr double kCommandSeconds = 120;
    // Folders hidden unchecked for secrets that an answer names.
    static constexpr int kUncheckedNamed = 20;
    static constexpr int kListed = 250;
    static constexpr int kPictureSide = 1100;
    static constexpr int kTextRead = 14'000;
    static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm";
    // The script tool's answer once the rules let a script through.
    static constexpr const char* kNoScripts =
        "AppleScript bu bilgisayarda yok: Linux'ta uygulamaları betikle yönetemiyorum. Gerekirse komut_calistir ile "
        "bir kabuk komutu öner ya da kullanıcıya bunu kendisinin yapabileceğini söyle.";

    void runCommand(const QJsonObject& arguments, const Reply& reply);
    void runScript(const QJsonObject& arguments, const Reply& reply);
    QString listFolder(const QJsonObject& arguments);
    BrainOutput readFile(const QJsonObject& arguments);

    // The sandbox's invocation of a command; unset, the real one over the
    // shield's folders. Called on a worker thread (it looks for secrets in
    // the whole home). A test stands in for a machine without it.
    std::function<std::optional<Safety::ShellCommand>(const QString& command)> sandbox;

private:
    bool powerOn() const;
    bool shieldOn() const;
    std::optional<QString> homePath(const QJsonObject& arguments) const;
    void log(const QString& line) const;

    Hands m_hands;
};
