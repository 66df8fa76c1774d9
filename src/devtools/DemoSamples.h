#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The items the demo film puts on a tidied desktop and takes away again:
// the developer's own sample folder when it holds any, else a built-in set
// of twenty. Nothing here replaces or deletes an item: a name that is
// already taken is left out, and what goes goes to the Trash.
namespace DemoSamples {

// "Documents/Nomlet/film/ornek-dosyalar" under `home`.
QString sampleFolder(const QString& home);
// The built-in names in the order they are made.
QStringList builtInNames();

// Puts the samples on `desktop` and returns the names made, in order.
QStringList make(const QString& desktop, const QString& samples);

// Moves an item to the Trash; false when it could not.
using TrashFn = std::function<bool(const QString& path)>;
// The desktop's Trash through GIO ("gio trash"), with a time limit.
bool trash(const QString& path);

// Trashes the numbered copies ("Cat 2.png" beside a sample "Cat.png") of
// the sample folder's items that earlier films left on `desktop`.
void sweepLeftovers(const QString& desktop, const QString& samples, const TrashFn& trashFn = trash);

} // namespace DemoSamples
