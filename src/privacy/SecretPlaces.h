#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// The one list of the places where secrets are kept: key, credential and
// account folders and files, password stores and keyrings, browser and
// messenger profiles, shell histories, ".env" and key files by their names,
// every file with a private-key block in its first 64 KB wherever it lies,
// and the program's own config, state and data folders. A path is secret
// when it is secret as written or as resolved: a place of the list that a
// link keeps elsewhere (~/.aws -> ~/Dropbox/aws) is secret where it lies
// too. The file tools and the chat's attachments refuse what it names; the
// shell's sandbox hides it.
namespace SecretPlaces {

// Whether `path` lies in a secret place or has a secret's name; reads no
// file. Folders of the standard XDG names count under the user's own XDG
// folders too.
bool byPlace(const QString& path);

// Whether the file at `path` is a regular file with the first line of a
// private-key block ("-----BEGIN … PRIVATE KEY-----", OpenVPN's static key)
// anywhere in its first kKeyBytes: a key file, a certificate bundle with its
// key, a service account's JSON, a VPN configuration with its key inline.
// Packed and media files (known by their first bytes) are not read further.
// Never waits on a FIFO.
inline constexpr int kKeyBytes = 64 * 1024;
bool holdsPrivateKey(const QString& path);

// Either of the two, for `path` as written and with its links resolved, or
// a path that lies where a place of the list in the home leads through a
// link. Reads the home's links and at most kKeyBytes of the file.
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
inline constexpr int kMostLinksFollowed = 256;

// Walks `root` (network and FUSE mounts below it left unchecked, as their
// reads may hang) for the secret places in it, `skip` (folders hidden
// anyway) not entered, within `budget` entries and `ms`, or until `stop` is
// set. Everything is named by where it really lies. The places of the list
// that links keep elsewhere are named too. A link met in the walk is judged
// as written and as resolved: what a secret link leads to is secret; a
// folder it leads to outside `root` (a project linked in from /srv), and a
// dot-folder's link inside it (a ~/.config kept in a dotfiles folder), are
// walked by the path they are reached by, at most kMostLinksFollowed of
// them (the folders of the system never).
Found find(const QString& root, const QStringList& skip = {}, int budget = kWalkEntries, int ms = kWalkMs,
           const std::atomic<bool>* stop = nullptr);

} // namespace SecretPlaces
