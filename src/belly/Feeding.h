#pragma once

#include <QList>
#include <QUrl>

#include <memory>

class Store;

// What the modules above the belly hand it: files to eat (with the monster's
// body language) and the Desktop to tidy. The belly's module implements it.
class Feeding {
public:
    virtual ~Feeding() = default;
    // `automatic`: eaten by a watcher, not dropped by the user.
    virtual void feed(const QList<QUrl>& urls, bool automatic) = 0;
    virtual void eatDesktop() = 0;
    virtual const std::shared_ptr<Store>& sharedStore() const = 0;
    Store& store() const { return *sharedStore(); }
};
