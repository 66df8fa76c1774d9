#pragma once

#include "ai/AIConnection.h"

#include <QList>
#include <QString>

#include <functional>

// A ready-made connection offered when the user adds one.
struct AIPreset {
    QString id;
    QString title; // in the interface language of the moment
    std::function<AIConnection()> make; // a new connection, with a new id, each call

    // The presets in display order; none while the built-in service is
    // configured, as the store then takes no other connection.
    static QList<AIPreset> all();
};
