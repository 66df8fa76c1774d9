#pragma once

#include "platform/Setting.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Defaults;
class QObject;

// Typed settings: declared once by their owner (the default is registered at
// launch), read and written through the declaration, observed by whoever
// reacts to them.
class Prefs {
public:
    Prefs(Defaults& settings, QObject& context);

    Defaults& settings() const { return m_settings; }

    template <typename T>
    void declare(const Setting<T>& setting)
    {
        m_defaults.insert(setting.name(), setting.defaultValue());
    }
    template <typename T>
    T get(const Setting<T>& setting) const
    {
        return setting.read(m_settings);
    }
    template <typename T>
    void set(const Setting<T>& setting, const T& value)
    {
        setting.write(m_settings, value);
    }
    // `react` runs with the new value whenever the stored value changes,
    // whoever changed it (the menu, the settings page, a test), once
    // launching started the observers.
    template <typename T>
    void observe(const Setting<T>& setting, std::function<void(T)> react)
    {
        auto last = std::make_shared<T>(get(setting));
        m_observers.append({setting.name(), [this, setting, last, react = std::move(react)] {
                                const T now = get(setting);
                                if (now == *last)
                                    return;
                                *last = now;
                                react(now);
                            }});
    }
    // Runs after the observers at every change of a stored key.
    void afterEachChange(std::function<void(const QString& key)> fn) { m_after.append(std::move(fn)); }
    // Starts the observers: from now on every change reaches its owner.
    void startObserving();

    // Registers every declared setting's default.
    void registerDefaults();
    const QHash<QString, QJsonValue>& declaredDefaults() const { return m_defaults; }

private:
    Defaults& m_settings;
    QObject& m_context;
    QHash<QString, QJsonValue> m_defaults;
    QList<std::pair<QString, std::function<void()>>> m_observers;
    QList<std::function<void(const QString&)>> m_after;
    bool m_observing = false;
};
