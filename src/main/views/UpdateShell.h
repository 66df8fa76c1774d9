#pragma once

#include "main/Module.h"

#include <QObject>

class ShellParts;
class Updater;

// The update check in the running program: the menu's download item, the
// monster's news of a new version, and the answer to a check asked for by
// hand.
class UpdateShell : public QObject, public Module {
    Q_OBJECT
public:
    UpdateShell(ShellParts& parts, Updater& updater, QObject* parent = nullptr);

    void declare() override;
    void launch() override;

    // Launch step: the regular check starts.
    void start();
    // The answer to a check asked for by hand (an Updater::CheckResult).
    void updateAnswer(int result);

private:
    ShellParts& m_parts;
    Updater& m_updater;
};
