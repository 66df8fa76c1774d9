#pragma once

#include <QString>

#include <optional>

// The guard for paths the model writes: only places inside the user's home
// folder, with links resolved, are accepted; and the test for files that
// hold keys, passwords, tokens or other programs' private data.
namespace HomeGuard {

// The path inside `home` that `text` names ("~" and "~user" expanded, a
// relative path taken from the current folder, "." and ".." removed, links
// resolved as far as the path exists); nothing for anything outside it.
std::optional<QString> homePath(const std::optional<QString>& text, const QString& home);

// The path `text` names as written: "~" and "~user" expanded, a relative
// path taken from the current folder, "." and ".." removed, links kept.
std::optional<QString> writtenPath(const std::optional<QString>& text, const QString& home);

// Whether the path is among the secret places of the one list
// (SecretPlaces, which the sandbox and the chat's attachments use too), or
// inside `ownData`, the program's own data folder.
bool isSecret(const QString& path, const QString& ownData = {});

// Whether what `text` names is secret as written or as resolved (`path`,
// homePath's answer for it): ~/.aws/credentials stays secret when ~/.aws is
// a link to ~/Dropbox/aws.
bool isSecret(const std::optional<QString>& text, const QString& path, const QString& home,
              const QString& ownData);

} // namespace HomeGuard
