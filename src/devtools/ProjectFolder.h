#pragma once

#include <QString>

#include <optional>

// The developer's project folder, which gets the previews and samples at
// launch: the working folder when it holds "Sources", else Documents/Nomlet
// or Documents/Munchery with "Sources" in it. Only with NOMLET_DEV=1 set: an
// installed program never writes there.
namespace ProjectFolder {

std::optional<QString> find(const QString& workingDir, const QString& documents, bool developer);
// NOMLET_DEV=1 in this process's environment.
bool developer();
// Flag files, tested by existence only (a folder counts too).
bool flag(const QString& root, const QString& name);

} // namespace ProjectFolder
