#pragma once

#include "convert/OutputShelf.h"

#include <memory>

class Store;

// Conversion outputs wait in the belly: taken in as eaten items, put out
// through the store's spit into a folder, pictured by the belly's thumbnails.
class BellyShelf : public OutputShelf {
public:
    explicit BellyShelf(std::shared_ptr<Store> store);

    void keep(const QStringList& paths, std::function<void(QList<Item>)> done) override;
    void put(const QList<Item>& items, const QString& folder, std::function<void(QStringList)> done) override;
    QString home(const QString& path) const override;
    QImage thumbnail(const QString& path, int pixels) const override;

private:
    std::shared_ptr<Store> m_store;
};
