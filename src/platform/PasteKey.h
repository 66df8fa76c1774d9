#pragma once

#include <QtGlobal>

// The paste key sent to another program's window: a synthetic Ctrl+V
// through the X server's XTest extension. A Wayland session lets no program
// type into another, so there it is never available.
namespace PasteKey {

// The X11 session has XTest.
bool available();
// The window that has the focus now (_NET_ACTIVE_WINDOW); 0 when unknown.
quint64 activeWindow();
// Ctrl+V, only while `window` still has the focus; false otherwise.
bool pasteInto(quint64 window);

} // namespace PasteKey
