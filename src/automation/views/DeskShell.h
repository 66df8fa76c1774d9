#pragma once

#include <QObject>

class BellyShell;
class QAction;
class ShellParts;

// Desk automation in the running program: the folder rules of the Tools
// menu and the switches of the watchers. When the scheduled tidy and the
// automatic rules run is daily life's routine.
class DeskShell : public QObject {
    Q_OBJECT
public:
    DeskShell(ShellParts& parts, BellyShell& belly, QObject* parent = nullptr);

    // Launch step: automatic present mode starts switched off, once.
    void resetPresentAuto();

    void togglePresentAuto(QAction* item);
    void toggleSweepReminder(QAction* item);
    void toggleVideoHide(QAction* item);

private:
    ShellParts& m_parts;
    BellyShell& m_belly;
};
