/*
 * Forwards both pointer queries to OverlayWindow's static functions and keeps no state itself.
 */
#include "platform/PointerQuery.h"

bool X11PointerQuery::available() const
{
    return OverlayWindow::available();
}

PointerQuery::State X11PointerQuery::state() const
{
    return OverlayWindow::pointer();
}
