#pragma once

#include "ai/AIConnection.h"
#include "ai/AIStatusDot.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <optional>

class AISettingsView;
class Brain;
class Connections;
class HubView;

// AI connections in the running program: the keys read from the Secret
// Service (first off the main thread), the engine's key reader, the AI
// page of the hub and its tab's status dot.
class AIModule : public QObject, public Module, public AIStatusDot, private Takes<Basics, Stage, HubPages, Services> {
    Q_OBJECT
public:
    using Parts = Takes;
    AIModule(Parts parts, Brain& brain, Connections& links, QObject* parent = nullptr);

    // Only AI builds show the page and its tab.
    void declare() override;
    QWidget* makePage(HubView& hub);

    // Whether the chat has a usable connection, as last set.
    bool ready() const { return m_ready; }
    // The chat's readiness, as the chat last worked it out: the tab's dot follows.
    void setReady(bool ready) override;
    // The AI tab's dot: the active connection's last outcome, else whether
    // the chat is ready.
    static QColor statusColor(const std::optional<AIConnection>& active, bool ready);
    AISettingsView* page() const;

private:
    void updateDot();

    Brain& m_brain;
    Connections& m_links;
    bool m_ready = false;
    QPointer<HubView> m_hub;
    QPointer<AISettingsView> m_page;
};
