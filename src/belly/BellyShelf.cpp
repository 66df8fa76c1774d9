#include "belly/BellyShelf.h"

#include "belly/Store.h"
#include "belly/Thumbnails.h"

#include "platform/FreeName.h"

#include <QFileInfo>
#include <QSet>

BellyShelf::BellyShelf(std::shared_ptr<Store> store)
    : m_store(std::move(store))
{
}

QString BellyShelf::home(const QString& path) const
{
    for (const EatenFile& f : m_store->files())
        if (f.location() == path)
            return f.path;
    return path;
}

void BellyShelf::keep(const QStringList& paths, std::function<void(QList<Item>)> done)
{
    // An output made from files in the belly was written beside them, in a
    // slot no record lists: it goes where its first source came from and is
    // eaten from there, an item of its own like any other.
    QStringList outside;
    for (const QString& path : paths) {
        if (!Store::isInside(path, m_store->bellyDir()) && !Store::isInside(path, m_store->cloudBellyDir())) {
            outside << path;
            continue;
        }
        const QString slot = QFileInfo(path).path();
        QString origin;
        for (const EatenFile& f : m_store->files())
            if (QFileInfo(f.location()).path() == slot)
                origin = QFileInfo(f.path).path();
        const Result<QString> moved =
            origin.isEmpty() ? Result<QString>(Failure{}) : FreeName::moveTo(path, origin + '/' + QFileInfo(path).fileName());
        outside << (moved ? moved.value() : path);
    }
    m_store->eat(outside, [done = std::move(done)](const QList<EatenFile>& eaten) {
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
