#pragma once

// The AI tab's status dot, which follows the chat's readiness as the chat
// last worked it out. The AI module implements it.
class AIStatusDot {
public:
    virtual ~AIStatusDot() = default;
    virtual void setReady(bool ready) = 0;
};
