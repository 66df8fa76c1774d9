#pragma once

#include "ai/AIConnection.h"

#include <QFrame>
#include <QList>
#include <QPair>

#include <functional>

class PillLabel;
class QLabel;
class QToolButton;
class StatusMark;

// One saved connection on the AI page: its status mark, name, model and
// last probe's detail, and the buttons to edit, test and use it.
class ConnectionRow : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> use;
        std::function<void()> edit;
        std::function<void()> test;
        std::function<void()> remove; // unset: no "Remove" in the menu
    };

    ConnectionRow(const AIConnection& c, bool inUse, bool testing, Actions actions, QWidget* parent = nullptr);

    const AIConnection& connection() const { return m_connection; }
    bool inUse() const { return m_inUse; }
    // The second line: model and detail, or what stands for them.
    static QString secondLine(const AIConnection& c);
    // The context menu's entries, in order.
    QList<QPair<QString, std::function<void()>>> menuEntries() const;

    StatusMark* mark() const { return m_mark; }
    QLabel* detailLabel() const { return m_detail; }
    PillLabel* testButton() const { return m_test; }
    // "Use", or nothing while the connection is in use.
    PillLabel* useButton() const { return m_use; }
    QLabel* inUseTag() const { return m_tag; }
    QToolButton* editButton() const { return m_edit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AIConnection m_connection;
    bool m_inUse;
    Actions m_actions;
    StatusMark* m_mark;
    QLabel* m_detail;
    QToolButton* m_edit;
    PillLabel* m_test;
    PillLabel* m_use = nullptr;
    QLabel* m_tag = nullptr;
};
