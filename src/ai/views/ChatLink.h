#pragma once

#include <functional>

// What the AI page and its editor do to the chat after a change of
// connection or language. Unset parts do nothing.
struct ChatLink {
    std::function<void()> reset;          // a fresh conversation
    std::function<void(bool)> setReady;   // whether the chat has a usable connection
    std::function<bool()> isReady;        // unset: never ready
    std::function<void()> onDone;         // a working connection is in use after a save

    bool ready() const;
    // After a connection was chosen or removed: reset, then readiness.
    void fresh() const;
    void updateReady() const;
};
