#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

// Starting the program at log-in: an XDG autostart entry. Only an installed
// program registers itself; one run from its build folder does not.
namespace LoginItem {

// $XDG_CONFIG_HOME/autostart/nomlet.desktop
QString file();
// False for a program run from a CMake build folder.
bool installed(const QString& executable);
// What an installed build starts from: its AppImage when it runs from one
// (`appImage`, the APPIMAGE variable), else the program itself when it lies
// under /usr or /opt; none for anything else.
std::optional<QString> installedProgram(const QString& executable, const QString& appImage);
bool enabled();
// The entry's text, with the Exec line quoted as desktop entries require.
QString entry(const QString& executable);
QString quoteExec(const QString& executable);
// Why a program run from its build folder does not start at log-in.
QString notInstalledText();
// Writes (atomically) or removes our entry; fails with the text for the
// user when the switch did not happen.
Result<void> setEnabled(bool on, const QString& executable);

} // namespace LoginItem
