#pragma once

#include <QtGlobal>

class QWidget;

// The companion as the belly meets it: every meal handed to the belly by
// feeding is counted, and its strip sits above the inventory while the AI
// switch is off (the chat shows it otherwise). Daily life implements it.
class BellyCompanion {
public:
    virtual ~BellyCompanion() = default;
    virtual void ate(int items, qint64 bytes) = 0;
    virtual QWidget* strip() = 0;
};
