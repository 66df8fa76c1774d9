/*
 * Gathers the declared defaults for the settings store, and passes each change signal from it
 * first to the observers of that key, then to the general callbacks.
 */
#include "frame/views/Prefs.h"

#include "platform/Defaults.h"

#include <QJsonObject>
#include <QObject>

Prefs::Prefs(Defaults& settings, QObject& context)
    : m_settings(settings)
    , m_context(context)
{
}

void Prefs::startObserving()
{
    // A second connection would run every callback twice per change.
    if (m_observing)
        return;
    m_observing = true;
    QObject::connect(&m_settings, &Defaults::changed, &m_context, [this](const QString& key) {
        for (const auto& [watched, react] : std::as_const(m_observers))
            if (watched == key)
                react();
        for (const auto& fn : std::as_const(m_after))
            fn(key);
    });
}

void Prefs::registerDefaults()
{
    QJsonObject values;
    for (auto it = m_defaults.constBegin(); it != m_defaults.constEnd(); ++it)
        values.insert(it.key(), it.value());
    m_settings.registerDefaults(values);
}
