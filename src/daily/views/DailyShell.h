#pragma once

#include <QObject>

class QAction;
class ShellParts;

// Daily life in the running program: for now its switch of the care
// questions in the menu.
class DailyShell : public QObject {
    Q_OBJECT
public:
    explicit DailyShell(ShellParts& parts, QObject* parent = nullptr);

    void toggleCare(QAction* item);

private:
    ShellParts& m_parts;
};
