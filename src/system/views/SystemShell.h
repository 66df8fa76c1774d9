#pragma once

#include <QObject>

class ShellParts;
class SystemWatch;

// The system watch in the running program: started when its setting is on,
// switched from the settings page, and a monster that pulls a face when the
// machine is strained.
class SystemShell : public QObject {
    Q_OBJECT
public:
    SystemShell(ShellParts& parts, SystemWatch& watch, QObject* parent = nullptr);

    // Launch steps.
    void storeIfAbsent(); // "sistemIzle" true, once
    void start();         // when its setting is on

private:
    ShellParts& m_parts;
    SystemWatch& m_watch;
};
