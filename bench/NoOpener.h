#pragma once

#include "platform/Opener.h"

// An opener for benchmarks: opens and reveals nothing, and says it did.
class NoOpener : public Opener {
public:
    bool available() const override { return true; }
    bool open(const QUrl&) override { return true; }
    bool reveal(const QString&) override { return true; }
    bool revealAll(const QStringList&) override { return true; }
};
