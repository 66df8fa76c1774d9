#pragma once

#include "chat/AttachmentPayload.h"
#include "main/Module.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class AILog;
class Chat;
class Connections;
class LiveStatus;
class MemoryFile;
class Privacy;
class ProcFs;
class ShellParts;
class Store;
class Care;

// The chat in the running program: the one chat model, the memory file and
// the AI log, and what goes with every request (the system prompt, the live
// status and the attachments) built from the other modules' services at the
// moment of asking. The panel and the ask path come later and work through it.
class ChatShell : public QObject, public Module {
    Q_OBJECT
public:
    explicit ChatShell(ShellParts& parts, QObject* parent = nullptr);
    ~ChatShell() override;

    void declare() override;
    void link() override;

    Chat& chat() const { return *m_chat; }
    MemoryFile& memory() const { return *m_memory; }
    AILog& log() const { return *m_log; }

    QString systemPrompt() const;
    QString liveStatus() const;
    AttachmentPayload attachmentPayload(const QList<QUrl>& files) const;
    // Makes sure the memory file exists and opens it in the user's editor.
    void openMemory();

private:
    // The services of other subsystems the requests read, fetched once.
    struct Peers {
        Privacy* privacy = nullptr;
        Connections* connections = nullptr;
        Care* care = nullptr;
        Store* store = nullptr;
    };

    ShellParts& m_parts;
    Peers m_peers;
    std::unique_ptr<ProcFs> m_machine;
    std::unique_ptr<MemoryFile> m_memory;
    std::unique_ptr<AILog> m_log;
    std::unique_ptr<Chat> m_chat;
};
