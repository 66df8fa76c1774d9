#include "belly/BellyShelf.h"

#include "belly/Store.h"
#include "belly/Thumbnails.h"

#include <QSet>

BellyShelf::BellyShelf(std::shared_ptr<Store> store)
    : m_store(std::move(store))
{
}

void BellyShelf::keep(const QStringList& paths, std::function<void(QList<Item>)> done)
{
    m_store->eat(paths, [done = std::move(done)](const QList<EatenFile>& eaten) {
        QList<Item> items;
        for (const EatenFile& f : eaten)
            items.append({f.id(), f.name(), f.location()});
        if (done)
            done(items);
    });
}

void BellyShelf::put(const QList<Item>& items, const QString& folder, std::function<void(QStringList)> done)
{
    // Only what is still in the belly: the user may have spat an item
    // from the belly page meanwhile.
    QSet<QString> wanted;
    for (const Item& item : items)
        wanted.insert(item.id);
    QList<EatenFile> records;
    for (const EatenFile& f : m_store->files())
        if (wanted.contains(f.id()))
            records.append(f);
    m_store->spit(records, folder, std::move(done));
}

QImage BellyShelf::thumbnail(const QString& path, int pixels) const
{
    return Thumbnails::make(path, pixels);
}
