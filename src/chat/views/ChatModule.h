#pragma once

#include "chat/AttachmentPayload.h"
#include "chat/LiveStatus.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class AILog;
class Ask;
class Brain;
class Care;
class Chat;
class CommandView;
class Connections;
class HubTab;
class HubView;
class MemoryFile;
class Privacy;
class ProcFs;
class QWidget;
class ReportPages;
class SettingsView;
class Store;
class WhatsNewCard;

// The chat in the running program: the one chat model, the memory file and
// the AI log, and what goes with every request (the system prompt, the live
// status and the attachments) built from the other modules' services at the
// moment of asking. Every request to the chat engine goes through its `ask`;
// it publishes that path for the modules below that wait for it (jobs,
// screenshots, Downloads, the belly's items) and installs the finance brief
// and the engines' log and progress lines.
class ChatModule : public QObject,
                   public Module,
                   private Takes<Basics, Stage, Prefs, NamedActions, SettingsRows, HubPages, Busy, Services> {
    Q_OBJECT
public:
    // `brain` answers the chat; `helper` works in the background (screenshot names).
    using Parts = Takes;
    ChatModule(Parts parts, Brain& brain, Brain& helper, QObject* parent = nullptr);
    ~ChatModule() override;

    void declare() override;
    void link() override;

    Chat& chat() const { return *m_chat; }
    MemoryFile& memory() const { return *m_memory; }
    AILog& log() const { return *m_log; }
    Ask& asking() const { return *m_ask; }
    ReportPages& reports() const { return *m_reports; }

    // The one way to send a message to the chat engine.
    void ask(const QString& text);

    QString systemPrompt() const;
    LiveStatus::Block liveBlock() const;
    QString liveStatus() const { return liveBlock().text; }
    // Makes sure the memory file exists and opens it in the user's editor.
    void openMemory();
    // The hub's chat page and AI page, once launching built the hub.
    CommandView* page() const;
    CommandView* aiPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The live-status tool's answer: the block, its outside names marked in
    // the chat engine's conversation.
    QString liveStatusAnswer();
    QWidget* makePage(HubView& hub);
    CommandView* makePanel(HubView& hub, bool aiPage);
    void declareSettings();
    QWidget* autoModeRow(SettingsView& page);
    void go(HubTab tab);
    void showNews();
    void recheckReady();
    void installHooks();
    // The speech bubble's click: the monster back, or the chat page.
    void answerBubble(const QString& text);
    bool chatShown() const;
    void showChat();

    // What the chat is to the modules below it: their AI (desk automation,
    // daily life, the hub's readiness) and the belly's way into the chat.
    class ForPeers;

    // The services of other subsystems the requests read, fetched once.
    struct Peers {
        Privacy* privacy = nullptr;
        Connections* connections = nullptr;
        Care* care = nullptr;
        Store* store = nullptr;
    };

    Brain& m_brain;
    Brain& m_helper;
    Peers m_peers;
    std::unique_ptr<ProcFs> m_machine;
    std::unique_ptr<MemoryFile> m_memory;
    std::unique_ptr<AILog> m_log;
    std::unique_ptr<Chat> m_chat;
    std::unique_ptr<ReportPages> m_reports;
    std::unique_ptr<Ask> m_ask;
    QPointer<CommandView> m_page;
    QPointer<CommandView> m_aiPage;
    QPointer<WhatsNewCard> m_news;
    QPointer<HubView> m_hubView;
    std::unique_ptr<ForPeers> m_forPeers;
};
