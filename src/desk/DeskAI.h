#pragma once

#include <QString>

#include <functional>
#include <optional>

// What desk automation asks of the AI. The chat implements it and publishes
// it; while nobody has, desk automation offers nothing of the AI, and none of
// it is reached while the AI switch is off.
class DeskAI {
public:
    virtual ~DeskAI() = default;
    // The AI can answer now (a connection is set up and usable).
    virtual bool ready() const = 0;
    // A chat request is running.
    virtual bool busy() const = 0;
    // Sends one message to the chat, as if the user had typed it.
    // `outside`: one line saying what of it came from outside the user (a
    // downloaded file to read), or empty; while the conversation holds such
    // text, what would outlive it is asked first.
    virtual void ask(const QString& message, const QString& outside) = 0;
    // Opens the hub on the chat page.
    virtual void showChat() = 0;
    // Asks the background engine, its history cleared first, with the chat's
    // system prompt and the feature label "ekran-adi"; `done` says whether it
    // answered without an error.
    virtual void nameScreenshots(const QString& message, std::function<void(bool ok)> done) = 0;
    // The prompt of the saved one-click mode of exactly that name.
    virtual std::optional<QString> modePrompt(const QString& name) const = 0;
};
