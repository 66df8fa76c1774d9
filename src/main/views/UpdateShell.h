#pragma once

#include "main/Module.h"
#include "main/views/Takes.h"

#include <QObject>

class Basics;
class LaunchSteps;
class MenuRows;
class NamedActions;
class SettingsRows;
class Stage;
class Updater;

// The update check in the running program: the menu's download item, the
// monster's news of a new version, and the answer to a check asked for by
// hand.
class UpdateShell : public QObject, public Module {
    Q_OBJECT
public:
    using Parts = Takes<Basics, Stage, NamedActions, MenuRows, SettingsRows, LaunchSteps>;
    UpdateShell(Parts parts, Updater& updater, QObject* parent = nullptr);

    void declare() override;
    void launch() override;

    // Launch step: the regular check starts.
    void start();
    // The answer to a check asked for by hand (an Updater::CheckResult).
    void updateAnswer(int result);

private:
    Basics& m_basics;
    Stage& m_stage;
    NamedActions& m_actions;
    MenuRows& m_menuRows;
    SettingsRows& m_settingsRows;
    LaunchSteps& m_launch;
    Updater& m_updater;
};
