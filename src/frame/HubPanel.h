#pragma once

#include <QString>

// The hub as other modules open it: on a page by its raw value ("belly",
// "chat", "settings"…), or the talk panel. The frame's hub module
// implements it.
class HubPanel {
public:
    virtual ~HubPanel() = default;
    virtual void showHub(const QString& tab) = 0;
    // The chat page (the belly without the AI) shown or closed, or the
    // monster back first when it is hidden.
    virtual void toggleTalkPanel() = 0;
};
