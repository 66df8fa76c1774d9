#pragma once

#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class Privacy;

// The privacy guard in the running program: the Private files window,
// opened by name from the settings page.
class PrivacyModule : public QObject, public Module, private Takes<Basics, NamedActions, SettingsRows, Services> {
    Q_OBJECT
public:
    // `shield`: the program's one shield, published for the other modules;
    // `bellyPaths`: where the belly's items came from, for the window's list.
    using Parts = Takes;
    PrivacyModule(Parts parts, Privacy& shield, std::function<QStringList()> bellyPaths,
                  QObject* parent = nullptr);
    ~PrivacyModule() override;

    void declare() override;

    // The same window comes back until its own Close button discards it.
    void openPrivacy();
    QWidget* privacyWindow() const { return m_window; }

private:
    Privacy& m_shield;
    std::function<QStringList()> m_bellyPaths;
    QPointer<QWidget> m_window;
};
