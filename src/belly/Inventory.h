#pragma once

#include "Bite.h"
#include "EatenFile.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the belly page shows of the store: the kind of each item, the
// filtered and ordered list, its day sections, the badges and the texts of
// the history. Pure functions of their arguments (sizes are read from the
// file system), so the page can recompute them at every redraw.
namespace Inventory {

// Case order is the order of the filter chips.
enum class Kind { all, image, doc, app, other };
// Case order is the order of the order menu.
enum class Order { newest, oldest, name, size };

struct DaySection {
    QString title; // empty: one section without a header
    QList<EatenFile> files;
};

QList<Kind> allKinds();
QList<Order> allOrders();
// The Turkish labels the cases are valued by ("Hepsi", "En yeni", …).
QString rawValue(Kind kind);
QString rawValue(Order order);
// The chip and menu labels in the interface language.
QString label(Kind kind);
QString label(Order order);

// By the lower-cased extension of the place the item was eaten from.
Kind kindOf(const EatenFile& file);

// Size in bytes of the item where it is now (a folder's own entry, not its
// contents); 0 when it cannot be read.
qint64 size(const EatenFile& file);
// The text under a cell's name: "klasör" / "folder", else the byte size.
QString sizeText(const EatenFile& file);

// The items the file page lists: kept by kind and by the query (a
// localised, case-insensitive substring of the name, used as typed), then
// stably ordered.
QList<EatenFile> shown(const QList<EatenFile>& files, Kind kind, const QString& query, Order order);
// `shown` cut into day sections ("Bugün" / "Today", "Dün" / "Yesterday",
// else the day's title) for the date orders; one untitled section for the
// others.
QList<DaySection> sections(const QList<EatenFile>& shown, Order order,
                           const QDateTime& now = QDateTime::currentDateTime());
// A day's title in the interface language, without a year.
QString dayFormat(const QDateTime& date);
// `all`, then every kind that at least one item has.
QList<Kind> kinds(const QList<EatenFile>& files);

// "3 files · 1.2 MB": the count and the total size of every item.
QString countBadge(const QList<EatenFile>& files);

// Selection helpers: ids are EatenFile::id().
QList<EatenFile> pickedFiles(const QList<EatenFile>& files, const QSet<QString>& picked);
// The selection reduced to ids that are still in the belly.
QSet<QString> pruned(const QSet<QString>& picked, const QList<EatenFile>& files);
bool allShownPicked(const QList<EatenFile>& shown, const QSet<QString>& picked);
// Select all / Deselect: adds or removes the shown ids only.
QSet<QString> toggledAll(const QList<EatenFile>& shown, const QSet<QString>& picked);
// The spit button's title for n selected items.
QString spitTitle(int count);

// History rows.
QString historyTitle(const Bite& bite);
QString historySummary(const Bite& bite);
// The bite's moment relative to `now`, short units, interface language.
QString relativeTime(double date, const QDateTime& now = QDateTime::currentDateTime());

// 0 … 9 tenths of a second: spreads the cells' bobbing phases.
int bobDelayTenths(const QString& id);

} // namespace Inventory
