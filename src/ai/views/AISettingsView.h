#pragma once

#include "ai/AIConnection.h"
#include "ai/views/ChatLink.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class ConnectionEditor;
class ConnectionRow;
class Connections;
class MenuBox;
class PillLabel;
class QLabel;
class QVBoxLayout;

// The AI page of the hub: every saved connection with its last probe's
// outcome, testing one or all, choosing the one in use, adding one from a
// preset, editing and removing, and the language the program and the AI
// speak. The data is the connection store's; the page keeps only which
// connection its edit card holds.
class AISettingsView : public QWidget {
    Q_OBJECT
public:
    AISettingsView(Connections& links, ChatLink chat, QWidget* parent = nullptr);

    // The connection in the edit card, if one is open.
    std::optional<AIConnection> editing() const;
    // Opens the card for `c` (a preset's new connection or a listed one),
    // replacing a card already open.
    void edit(const AIConnection& c);
    // Probes every connection never probed or probed more than 600 s ago;
    // runs each time the page is shown.
    void probeStale();

    ConnectionEditor* editor() const;
    QList<ConnectionRow*> rows() const;
    QLabel* emptyNote() const { return m_empty; }
    QWidget* listBlock() const { return m_listBlock; }
    PillLabel* testAllButton() const { return m_testAll; }
    QWidget* presetBlock() const { return m_presetBlock; }
    QList<PillLabel*> presetButtons() const { return m_presets; }
    QLabel* lockedNote() const { return m_locked; }
    MenuBox* languageBox() const { return m_language; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();
    void use(const AIConnection& c);
    void remove(const AIConnection& c);
    void closeEditor();

    Connections& m_links;
    ChatLink m_chat;
    QVBoxLayout* m_column;
    QLabel* m_empty;
    QLabel* m_listCaption;
    QLabel* m_addCaption;
    QLabel* m_languageCaption;
    QWidget* m_listBlock;
    PillLabel* m_testAll;
    QVBoxLayout* m_rows;
    QPointer<ConnectionEditor> m_editor;
    QVBoxLayout* m_lower;
    QLabel* m_locked;
    QWidget* m_presetBlock;
    QList<PillLabel*> m_presets;
    MenuBox* m_language;
};
