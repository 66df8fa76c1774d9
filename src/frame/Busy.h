#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>

// The name of one busy state: only the constants on `Busy` are states.
struct BusyState {
    const char* name;
};

// The one answer to "may the monster take an initiative now?": modules
// register their states, and every speaker asks for the states that hold it
// back. The states are named here, in the frame, because most are asked by
// modules below their owners. A state whose owner is not in the program is
// never busy; a name that is not one of the states is refused and logged.
class Busy {
public:
    static constexpr BusyState tour{"tour"};           // onboarding: the guided tour runs
    static constexpr BusyState terms{"terms"};         // onboarding: the terms are not accepted yet
    static constexpr BusyState focus{"focus"};         // daily: a focus period
    static constexpr BusyState nap{"nap"};             // daily: the monster naps
    static constexpr BusyState present{"present"};     // automation: present mode covers the desktop
    static constexpr BusyState video{"video"};         // automation: hidden while a video plays
    static constexpr BusyState card{"card"};           // convert: the question or place card is up
    static constexpr BusyState convert{"convert"};     // convert: a conversion works
    static constexpr BusyState chat{"chat"};           // chat: the AI answers
    static constexpr BusyState listening{"listening"}; // voice: push-to-talk listens
    static constexpr BusyState speaking{"speaking"};   // voice: the monster speaks
    static constexpr BusyState demo{"demo"};           // devtools: the demo film records
    static constexpr std::array<BusyState, 12> states{tour, terms,   focus, nap,       present,  video,
                                                      card, convert, chat,  listening, speaking, demo};
    // Whether `name` is one of the states.
    static bool known(const QString& name);

    void add(BusyState state, std::function<bool()> when);
    bool is(BusyState state) const;
    bool any(std::initializer_list<BusyState> states) const;
    // Every state that holds now, for logs and tests.
    QStringList active() const;

private:
    bool holds(const QString& name) const;

    QHash<QString, QList<std::function<bool()>>> m_states;
};
