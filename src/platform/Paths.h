#pragma once

#include <QString>

// Where the program keeps its things and where the user's folders are.
// Every value is read at call time from the environment (HOME, XDG_*,
// user-dirs.dirs), so that tests can point them at a private home.
namespace Paths {

// The program's folder name under the XDG data, cache, config and state folders.
inline constexpr const char* kAppFolder = "Munchery";

QString home();
QString dataDir();    // $XDG_DATA_HOME/Munchery
QString cacheDir();   // $XDG_CACHE_HOME/Munchery
QString configDir();  // $XDG_CONFIG_HOME/Munchery
QString stateDir();   // $XDG_STATE_HOME/Munchery

// XDG user folders (user-dirs.dirs), falling back to ~/Desktop and friends.
QString desktop();
QString documents();
QString downloads();
QString pictures();
QString movies();
QString music();

// The folder of shipped resources (ceviriler/, sesler/): next to the
// executable, then the installed share folder, then the source tree of this
// build. Never the working directory. Empty when none exists.
QString resourceDir();

// The last component of a path, trailing slashes ignored ("a/b/" gives "b").
QString lastComponent(const QString& path);
// The text after the last dot of the last component; "" when it has none.
QString extension(const QString& path);

// Creates a folder (and its parents) that holds private data: mode 0700.
// Returns false and sets `error` to the system's reason on failure.
bool makePrivateDir(const QString& path, QString* error = nullptr);

} // namespace Paths
