#pragma once

#include <QString>

#include <functional>

// Desk automation's folder rules as the belly's tidy uses them: while on,
// they sort the Desktop before the belly eats the rest. Desk automation
// implements it and publishes it; absent, the tidy eats everything.
class TidyRules {
public:
    virtual ~TidyRules() = default;
    virtual bool on() const = 0;
    // The sorting, run off the main thread: how many files it moved.
    virtual std::function<int()> sorter() const = 0;
    // Whether a file stays where it is (the tidy does not eat it); may be
    // asked after this object is gone.
    virtual std::function<bool(const QString&)> keeper() const = 0;
};
