#pragma once

class Basics;
class Busy;
class GlobalKeys;
class HubPages;
class LaunchSteps;
class MenuRows;
class NamedActions;
class Prefs;
class Services;
class SettingsRows;
class Stage;

// One part of the frame as a module holds it: a reference under the part's
// own name, the same in every module.
template <typename Part>
struct Taken;
template <>
struct Taken<Basics> {
    Basics& m_basics;
    Basics& taken() const { return m_basics; }
};
template <>
struct Taken<Busy> {
    Busy& m_busy;
    Busy& taken() const { return m_busy; }
};
template <>
struct Taken<GlobalKeys> {
    GlobalKeys& m_globalKeys;
    GlobalKeys& taken() const { return m_globalKeys; }
};
template <>
struct Taken<HubPages> {
    HubPages& m_hubPages;
    HubPages& taken() const { return m_hubPages; }
};
template <>
struct Taken<LaunchSteps> {
    LaunchSteps& m_launch;
    LaunchSteps& taken() const { return m_launch; }
};
template <>
struct Taken<MenuRows> {
    MenuRows& m_menuRows;
    MenuRows& taken() const { return m_menuRows; }
};
template <>
struct Taken<NamedActions> {
    NamedActions& m_actions;
    NamedActions& taken() const { return m_actions; }
};
template <>
struct Taken<Prefs> {
    Prefs& m_prefs;
    Prefs& taken() const { return m_prefs; }
};
template <>
struct Taken<Services> {
    Services& m_services;
    Services& taken() const { return m_services; }
};
template <>
struct Taken<SettingsRows> {
    SettingsRows& m_settingsRows;
    SettingsRows& taken() const { return m_settingsRows; }
};
template <>
struct Taken<Stage> {
    Stage& m_stage;
    Stage& taken() const { return m_stage; }
};

// The parts of the frame a module takes, named by type: what it may use, and
// nothing else compiles. Made from the whole frame (the composition root's,
// or a test's) or from a wider `Takes` (a module handing a helper part of
// what it takes). A module inherits the parts it takes privately
// (`class X : public QObject, private Takes<Stage, Prefs>`), takes them in its
// constructor as `Parts` (`using Parts = Takes;`) and reaches each under its
// name (`m_stage`, `m_prefs`).
template <typename... Part>
class Takes : public Taken<Part>... {
public:
    template <typename Whole>
        requires(requires(Whole& whole) { (whole.template part<Part>(), ...); })
    Takes(Whole& whole) // NOLINT: converts on purpose
        : Taken<Part>{whole.template part<Part>()}...
    {
    }
    template <typename P>
    P& part() const
    {
        return static_cast<const Taken<P>&>(*this).taken();
    }
};
