/*
 * Tests each callback before calling it, and works readiness out anew for every report.
 */
#include "ai/views/ChatLink.h"

#include "ai/Brain.h"

bool ChatLink::ready() const
{
    return isReady && isReady();
}

void ChatLink::fresh() const
{
    if (reset)
        reset();
    updateReady();
}

void ChatLink::updateReady() const
{
    if (setReady)
        setReady(ready());
}
