#pragma once

#include "platform/Desktop.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Defaults;
class Opener;
class Prompter;
class QObject;
class Services;
class Timers;

// What every module may lean on: questions and alerts, opening files,
// timers, the desktop, chance and the clock, the usage statistics and the
// AI switch.
class Basics {
public:
    struct Given {
        std::shared_ptr<Prompter> prompter;
        std::shared_ptr<Opener> opener;
        std::shared_ptr<Timers> timers;
        Desktop desktop; // empty: the session's
        std::function<double()> random; // uniform in [0, 1); unset: the system's
        std::function<QDateTime()> clock; // unset: the system's
        Defaults* settings = nullptr; // the program's; always given
        bool ai = false;              // the AI switch, handed by the root; fixed for the program's life
    };

    // Fills in the system's own for what `given` leaves unset; `context`
    // outlives every timer `later` starts.
    Basics(Given given, QObject& context, Services& services);

    // Whether this program runs with its AI features.
    bool ai() const { return m_given.ai; }
    Prompter& prompter() const { return *m_given.prompter; }
    const std::shared_ptr<Prompter>& sharedPrompter() const { return m_given.prompter; }
    Opener& opener() const { return *m_given.opener; }
    const std::shared_ptr<Opener>& sharedOpener() const { return m_given.opener; }
    Timers& timers() const { return *m_given.timers; }
    const Desktop& desktop() const { return m_given.desktop; }
    double random() const;
    // The wall clock the routines go by.
    QDateTime now() const;
    // One of `lines`, picked at random; empty for none.
    QString pick(const QStringList& lines) const;
    // Runs `fn` once after `ms`, unless the frame is gone by then.
    void later(const QString& name, int ms, std::function<void()> fn);
    // The usage statistics, where the program keeps them: `key` counted,
    // a first step noted.
    void count(const QString& key, int by = 1);
    void firstStep(const QString& step);

protected:
    Defaults& givenSettings() const { return *m_given.settings; }

private:
    Given m_given;
    QObject& m_context;
    Services& m_services;
};
