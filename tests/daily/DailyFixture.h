#pragma once

#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

// A private home, its settings in a chosen language, and a clock the test
// sets. Days are local: 2024-03-04 is a Monday.
class DailyTest : public HomeTest {
protected:
    void SetUp() override { raw(settings()).set("dil", "en"); }

    static Defaults& settings() { return Defaults::standard(); }
    static QDateTime at(int day, int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
    }
    static void language(const char* code) { raw(settings()).set("dil", code); }
    // A stored list of `good` and a copy of it with `key` set to `value`
    // (removed when undefined).
    static QJsonValue withChanged(const QJsonObject& good, const char* key, const QJsonValue& value)
    {
        QJsonObject changed = good;
        if (value.isUndefined())
            changed.remove(QLatin1String(key));
        else
            changed.insert(QLatin1String(key), value);
        return QJsonArray{good, changed};
    }

    QDateTime now = at(4, 9);
};
