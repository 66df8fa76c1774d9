#pragma once

#include "ai/Brain.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"
#include "platform/Setting.h"
#include "tools/OutwardTools.h"
#include "tools/ToolDoor.h"
#include "tools/ToolFiles.h"
#include "tools/WebReader.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class AILog;
class ConversationText;
class DeskTools;
class Feeding;
class FileTools;
class MemoryTools;
class OutsideContent;
class PowerTools;
class Privacy;
class QuitAsker;
class Store;
class SystemTools;
class SystemWatch;

// The AI's hands in the running program: at launch it hands the chat engine
// and the background engine their tool lists, each a catalogue of its own,
// the chat engine's followed by the full-access, live-status and system
// entries;
// it publishes itself for the chat and the other tools: the catalogue, the
// permission question, the process runner, the home-folder guard and the
// Desktop listing.
class ToolsModule : public QObject,
                    public Module,
                    public ToolDoor,
                    private Takes<Basics, Stage, Prefs, HubPages, LaunchSteps, Busy, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep chatTools{"chatTools"};
        static constexpr LaunchStep helperTools{"helperTools"};
    };

    // `web` lets the page reader reach a test's own server; the program
    // hands in none.
    using Parts = Takes;
    ToolsModule(Parts parts, Brain& chat, Brain& helper, WebReader::TestAccess web = {},
                QObject* parent = nullptr);
    ~ToolsModule() override;

    void declare() override;
    void link() override;
    void launch() override;

    // A new catalogue: the 33 entries with handlers of their own.
    QList<Brain::Tool> makeTools();
    // The chat engine's list: a catalogue, then the five full-access tools,
    // the live status and the two system tools (41).
    QList<Brain::Tool> makeChatTools();
    // The work of an entry done by a module above the tools (the chat's
    // report pages and live status): the entry keeps its name, text and
    // schema, and catalogues made from now on answer with `work`.
    void answer(ToolName name, std::function<QString(const QJsonObject&)> work) override;
    // The same for work that answers later (through `reply`, once).
    void answerLater(ToolName name, std::function<void(const QJsonObject&, Brain::Reply)> work) override;
    // Where the tools read the user's own words of the current request
    // (folded): the chat's ask path installs it. Unset, no request counts as
    // naming anything.
    void readRequestWith(std::function<QString()> request) override;
    // The user's own words of a request to the chat engine: addresses in
    // them are read and opened without a question.
    void heard(const QString& words) override;
    // How the mode tool saves a one-click mode: the chat's list, which
    // replaces a mode of the same name in any case.
    void saveModesWith(std::function<void(const QString& name, const QString& prompt)> add) override;

    // The permission question; true when the user allowed.
    bool confirm(const QString& title, const QString& reason, const QString& detail);
    // A command-line tool with a time limit; `done` runs once, on a worker thread.
    void runProcess(const QString& program, const QStringList& arguments, double timeoutSeconds,
                    std::function<void(QString)> done) const;
    // The full-power switch "tamYetki": on only when it holds a Boolean true.
    // Nothing registers a default; the user turns it on in the settings.
    static constexpr const char* kPowerKey = "tamYetki";
    static constexpr Setting<bool> powerSetting{kPowerKey, false};
    bool powerEnabled() const;
    // A path the model wrote, accepted only inside the home folder.
    std::optional<QString> homePath(const std::optional<QString>& text) const;
    bool isSecret(const QString& path) const;
    // The Desktop's items, newest first.
    QStringList desktopItems() const override;
    // A tool call's file names turned into files, against the Desktop and
    // the belly as they are now (plain names, tokens, private files held back).
    ToolFiles files() const;

    void aiLog(const QString& line) const;

    // What text from outside the user an engine's conversation holds: the
    // reading tools mark it as they run; the chat marks attachments, a
    // handed-over download and screenshots to name.
    OutsideContent& outsideOf(const Brain& engine) override;

private:
    std::shared_ptr<DeskTools> makeDesk();
    std::shared_ptr<MemoryTools> makeMemory(const std::shared_ptr<OutsideContent>& outside);
    // Every tool marks what its answer brings into the engine's conversation.
    static QList<Brain::Tool> watched(QList<Brain::Tool> tools, const std::shared_ptr<OutsideContent>& outside);
    std::shared_ptr<FileTools> makeFiles();
    std::shared_ptr<PowerTools> makePower();
    std::shared_ptr<SystemTools> makeSystem();
    QList<Brain::Tool> answered(QList<Brain::Tool> tools) const;
    OutwardTools makeOutward(Brain& engine);
    ToolFiles::Sources sources() const;

    Brain& m_chat;
    Brain& m_helper;
    WebReader::TestAccess m_webAccess;
    Store* m_store = nullptr;
    Privacy* m_privacy = nullptr;
    AILog* m_log = nullptr;
    Feeding* m_belly = nullptr;
    QuitAsker* m_system = nullptr;
    SystemWatch* m_watch = nullptr;
    QHash<QString, std::function<QString(const QJsonObject&)>> m_answers;
    QHash<QString, std::function<void(const QJsonObject&, Brain::Reply)>> m_later;
    // One set of handlers per engine's catalogue.
    QList<std::shared_ptr<DeskTools>> m_desks;
    QList<std::shared_ptr<MemoryTools>> m_memories;
    std::function<void(const QString&, const QString&)> m_addMode;
    std::function<QString()> m_request;
    QList<std::shared_ptr<FileTools>> m_files;
    std::shared_ptr<PowerTools> m_power;
    std::shared_ptr<SystemTools> m_systemTools;
    QList<std::shared_ptr<void>> m_outward;
    std::shared_ptr<OutsideContent> m_chatOutside;
    std::shared_ptr<OutsideContent> m_helperOutside;
    // What the chat engine's conversation has seen: the user's words, the pages read.
    std::shared_ptr<ConversationText> m_chatText;
    // Set when the module goes: the look for secrets begun at launch ends.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};
