#pragma once

#include <QString>

#include <functional>

// The one-way channel from the settings page to the running program: a
// switch the program must act on at once (its key and new value), and a
// pressed action button (its name). It holds no logic; both handlers do
// nothing until the program installs its own while launching, and stay
// installed for the life of the process. Main thread only.
class AppActions {
public:
    static AppActions& shared();

    std::function<void(const QString& key, bool on)> setOption = [](const QString&, bool) {};
    std::function<void(const QString& name)> run = [](const QString&) {};
};
