#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Where a conversion's outputs wait until the user says where they go (the
// belly, which sits above this folder and brings its own). Answers come on
// the main thread.
class OutputShelf {
public:
    struct Item {
        QString id;       // the keeper's own handle
        QString name;     // the file name it came with
        QString location; // where it lies now
    };

    virtual ~OutputShelf() = default;
    // Takes the files in; `done` gets what was taken, in order.
    virtual void keep(const QStringList& paths, std::function<void(QList<Item>)> done) = 0;
    // Moves the items still kept into `folder` under free names; `done`
    // gets the paths they now have (empty when none moved).
    virtual void put(const QList<Item>& items, const QString& folder, std::function<void(QStringList)> done) = 0;
    // Where a file that lies on the shelf came from (the path of an item
    // the user knows); any other path as it is.
    virtual QString home(const QString& path) const = 0;
    // A picture of the file, `pixels` on its longest side; null when none.
    // Any thread.
    virtual QImage thumbnail(const QString& path, int pixels) const = 0;
};
