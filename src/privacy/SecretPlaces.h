#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// The one list of the places where secrets are kept: key, credential and
// account folders and files, password stores and keyrings, browser
// profiles, shell histories, ".env" and key files by their names, every
// file whose first line is a PEM private-key header wherever it lies, and
// the program's own config, state and data folders. The file tools and the
// chat's attachments refuse what it names; the shell's sandbox hides it.
namespace SecretPlaces {

// Whether `path` lies in a secret place or has a secret's name; reads no
// file. Folders of the standard XDG names count under the user's own XDG
// folders too.
bool byPlace(const QString& path);

// Whether the file at `path` is a regular file whose first line is a PEM
// private-key header. Reads at most a few hundred bytes; never waits on a
// FIFO.
bool holdsPrivateKey(const QString& path);

// Either of the two, for `path` as written and with its links resolved.
bool isSecret(const QString& path);

// What the sandbox hides under a folder.
struct Found {
    QStringList folders;   // secret folders, hidden whole
    QStringList files;     // secret files, by place, name or content
    QStringList unchecked; // folders the walk did not read: hidden whole as well
};

// Entries read and time taken per walk: past either, the folders not yet
// read are left unchecked (at most kMostUnchecked, their parents taken
// where there would be more). What a walk read is kept and read again only
// where a folder changed, so the next walk goes further: a home read
// whole the first time costs about 0.2 s for 155,000 files the next.
inline constexpr int kWalkEntries = 200'000;
inline constexpr int kWalkMs = 4'000;
inline constexpr int kMostUnchecked = 1'000;

// Walks `root` (links not followed; network and FUSE mounts below it left
// unchecked, as their reads may hang) for the secret places in it, `skip`
// (folders hidden anyway) not entered, within `budget` entries and `ms`,
// or until `stop` is set.
Found find(const QString& root, const QStringList& skip = {}, int budget = kWalkEntries, int ms = kWalkMs,
           const std::atomic<bool>* stop = nullptr);

} // namespace SecretPlaces
