#pragma once

#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QObject>

class Updater;

// The update check in the running program: the menu's download item, the
// monster's news of a new version, and the answer to a check asked for by
// hand.
class UpdateModule : public QObject,
                     public Module,
                     private Takes<Basics, Stage, NamedActions, MenuRows, SettingsRows, LaunchSteps> {
    Q_OBJECT
public:
    using Parts = Takes;
    UpdateModule(Parts parts, Updater& updater, QObject* parent = nullptr);

    void declare() override;
    void launch() override;

    // Launch step: the regular check starts.
    void start();
    // The answer to a check asked for by hand (an Updater::CheckResult).
    void updateAnswer(int result);

private:
    Updater& m_updater;
};
