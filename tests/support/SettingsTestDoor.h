#pragma once

#include "platform/Defaults.h"

#include <QJsonValue>
#include <QString>

// Tests plant what no module may write: damaged values, keys of an older
// build, a record of the wrong type. raw(settings).set(key, value).
class SettingsTestDoor {
public:
    explicit SettingsTestDoor(Defaults& settings)
        : m_settings(settings)
    {
    }
    void set(const QString& key, const QJsonValue& value) const { m_settings.set(key, value); }
    void remove(const QString& key) const { m_settings.remove(key); }

private:
    Defaults& m_settings;
};

inline SettingsTestDoor raw(Defaults& settings)
{
    return SettingsTestDoor(settings);
}
