#pragma once

#include "ai/AIConnection.h"
#include "ai/views/ChatLink.h"

#include <QFrame>
#include <QList>

#include <functional>

class Connections;
class PillLabel;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

// The card in which one connection is made or changed: name, model (a tier
// or a free name), address, workspace and key. "Test and save" stores it
// with its key, probes it, and puts it in use when it was in use or nothing
// is and the probe did not fail. The key is never shown again.
class ConnectionEditor : public QFrame {
    Q_OBJECT
public:
    struct Tier {
        QString title;
        QString model;
    };
    // The tiers offered for `kind` (none for a compatible service).
    static QList<Tier> tiers(const QString& kind);

    ConnectionEditor(const AIConnection& c, Connections& links, ChatLink chat, QWidget* parent = nullptr);

    const AIConnection& editing() const { return m_editing; }
    bool saving() const { return m_saving; }
    // Whether "Test and save" may run now.
    bool canSave() const;
    void save();
    void cancel();

    QLineEdit* field(const QString& name) const; // "name", "address", "model", "workspace", "key"
    QList<QPushButton*> tierButtons() const;
    PillLabel* saveButton() const { return m_saveButton; }
    PillLabel* cancelButton() const { return m_cancelButton; }
    QLabel* problem() const { return m_problem; }
    QLabel* title() const { return m_title; }
    QLabel* hint() const { return m_hint; }

signals:
    // The card is done (saved or cancelled); the page hides it.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* addField(const QString& name, const QString& placeholder, QString AIConnection::*member);
    void refresh();
    void finished(const AIConnection& tested);
    void showProblem(const QString& text);

    AIConnection m_editing;
    Connections& m_links;
    ChatLink m_chat;
    bool m_saving = false;
    QList<QLineEdit*> m_fields;
    QLineEdit* m_key = nullptr;
    QButtonGroup* m_tiers = nullptr;
    QLabel* m_title;
    QLabel* m_hint;
    QLabel* m_problem;
    PillLabel* m_saveButton;
    PillLabel* m_cancelButton;
};
