#pragma once

#include <QString>

#include <functional>
#include <optional>

// What desk automation asks of the AI. The AI's shell installs these; each
// one left unset answers "not ready" or does nothing, and none is reached
// while the AI switch is off.
struct DeskAI {
    // The AI can answer now (a connection is set up and usable).
    std::function<bool()> ready;
    // A chat request is running.
    std::function<bool()> busy;
    // Sends one message to the chat, as if the user had typed it.
    // `outside`: one line saying what of it came from outside the user (a
    // downloaded file to read), or empty; while the conversation holds such
    // text, what would outlive it is asked first.
    std::function<void(const QString& message, const QString& outside)> ask;
    // Opens the hub on the chat page.
    std::function<void()> showChat;
    // Asks the background engine, its history cleared first, with the chat's
    // system prompt and the feature label "ekran-adi"; `done` says whether it
    // answered without an error.
    std::function<void(const QString& message, std::function<void(bool ok)> done)> nameScreenshots;
    // The prompt of the saved one-click mode of exactly that name.
    std::function<std::optional<QString>(const QString& name)> modePrompt;
};
