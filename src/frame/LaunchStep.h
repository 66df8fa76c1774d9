#pragma once

#include <QString>

#include <string_view>

// A launch step's name, as the log of launching shows it and as another step
// names it for its place: each owner declares its steps as constants beside
// its code (`DeskModule::Steps::videoWatch`; the root's, which modules below
// it place theirs beside, are `FrameLaunchSteps`). A step placed beside a
// name that no module added is refused at launch and said in the log.
class LaunchStep {
public:
    // No name: a step the log of launching does not show.
    constexpr LaunchStep() = default;
    constexpr explicit LaunchStep(std::string_view name)
        : m_name(name)
    {
    }
    QString name() const { return QString::fromLatin1(m_name.data(), qsizetype(m_name.size())); }
    constexpr bool isNull() const { return m_name.empty(); }
    constexpr bool operator==(const LaunchStep& other) const { return m_name == other.m_name; }

private:
    std::string_view m_name;
};
