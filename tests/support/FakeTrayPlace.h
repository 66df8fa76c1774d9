#pragma once

#include "platform/TrayPlace.h"

// A tray host or none, and the icon's place the test set.
class FakeTrayPlace : public TrayPlace {
public:
    bool hostRuns = true;
    QRect icon;

    bool available() const override { return hostRuns; }
    QRect iconRect() const override { return hostRuns ? icon : QRect(); }
};
