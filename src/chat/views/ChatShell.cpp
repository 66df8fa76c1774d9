/*
 * Creates the chat model, its memory file and its log, and assembles the system prompt, the live
 * status and the attachment payload from the other subsystems at the moment of asking. Start-up
 * has two steps: declare() publishes the owned objects and registers the memory actions, then
 * link() looks up what other modules published. systemPrompt() dereferences the care service, so
 * it needs link() to have found one.
 */
#include "chat/views/ChatShell.h"

#include "ai/AILog.h"
#include "ai/Brain.h"
#include "ai/Connections.h"
#include "ai/MemoryFile.h"
#include "base/Lang.h"
#include "belly/Store.h"
#include "chat/Chat.h"
#include "chat/LiveStatus.h"
#include "chat/SystemPrompt.h"
#include "daily/Care.h"
#include "main/views/SettingsView.h"
#include "main/views/ShellParts.h"
#include "mascot/views/MonsterView.h"
#include "platform/Opener.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"
#include "system/AppFinder.h"
#include "system/ProcFs.h"
#include "system/VolumeInfo.h"

#include <QGuiApplication>
#include <QScreen>

ChatShell::ChatShell(ShellParts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_machine(std::make_unique<ProcFs>())
    , m_memory(std::make_unique<MemoryFile>(Paths::dataDir()))
    , m_log(std::make_unique<AILog>(Paths::dataDir()))
{
    m_peers.privacy = &Privacy::shared();
    // The clock callback holds `parts` by reference, so the shell parts must outlive the chat
    // model.
    m_chat = std::make_unique<Chat>(parts.settings(),
                                    Chat::Setup{.ready = Brain::isReady(parts.ai()),
                                                .attachmentsFolder = Paths::dataDir() + "/Ekler",
                                                .outsideChatInstalled =
                                                    Chat::outsideChatInstalled(AppFinder::applicationDirs()),
                                                .now = [&parts] { return parts.now(); }});
}

// Defined here because the header only forward-declares the owned classes, and unique_ptr needs
// the complete types to delete them.
ChatShell::~ChatShell() = default;

void ChatShell::declare()
{
    m_parts.services().publish<ChatShell>(*this);
    m_parts.services().publish<Chat>(*m_chat);
    m_parts.services().publish<MemoryFile>(*m_memory);
    m_parts.services().publish<AILog>(*m_log);
    m_parts.addAction("memory", [this](QAction*) { openMemory(); });
    m_parts.addAction("openMemory", [this](QAction*) { openMemory(); });
    if (m_parts.ai())
        m_parts.addSettingsButton(SettingsSection::general, 900, [] { return L("Hafıza", "Memory"); }, "memory");
    // Built-in chips follow the interface language at once.
    connect(&m_parts.settings(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Lang::key))
            m_chat->localizeModes();
    });
}

void ChatShell::link()
{
    m_peers.store = m_parts.services().find<Store>();
    m_peers.connections = m_parts.services().find<Connections>();
    m_peers.care = m_parts.services().find<Care>();
}

void ChatShell::openMemory()
{
    // If the file cannot be ensured, nothing is opened.
    if (m_memory->ensureExists())
        m_parts.opener().open(QUrl::fromLocalFile(m_memory->path()));
}

QString ChatShell::systemPrompt() const
{
    const QDateTime now = m_parts.now();
    return SystemPrompt::build(SystemPrompt::gather(m_parts.settings(), *m_peers.care, *m_memory, m_chat->modes(), now,
                                                    Brain::hasWebSearch()));
}

QString ChatShell::liveStatus() const
{
    // The sources are gathered afresh on each call, so a status is not reused between requests. A
    // missing belly store counts as an empty file list.
    const LiveStatus status(LiveStatus::Sources{
        .settings = m_parts.settings(),
        .privacy = *m_peers.privacy,
        .machine = *m_machine,
        .windows = m_parts.desktop().windows.get(),
        .connections = m_peers.connections,
        .belly = [store = m_peers.store] { return store ? store->files() : QList<EatenFile>(); },
        .placement = [this]() -> std::optional<LiveStatus::Placement> {
            const MonsterView* monster = m_parts.monster();
            // Without a monster or its window, the primary screen is used with an empty window
            // rectangle; without a screen there is no placement at all.
            const QWidget* window = monster ? monster->window() : nullptr;
            QScreen* screen = window ? window->screen() : nullptr;
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            if (!screen)
                return std::nullopt;
            return LiveStatus::Placement{window ? window->frameGeometry() : QRect(), screen->availableGeometry()};
        },
        .volume = [] { return VolumeInfo::volume(Paths::home()); },
        .desktopFolder = Paths::desktop(),
        .now = [this] { return m_parts.now(); },
    });
    return status.text();
}

AttachmentPayload ChatShell::attachmentPayload(const QList<QUrl>& files) const
{
    return AttachmentPayload::build(files, *m_peers.privacy);
}
