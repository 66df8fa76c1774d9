#pragma once

#include <QString>

#include <functional>
#include <memory>

// Speech typed into the chat's field: one recogniser per panel, apart from
// push-to-talk. The voice module publishes a `Dictation::Maker` when it can
// hear; without one the panel shows no microphone.
class Dictation {
public:
    virtual ~Dictation() = default;

    // A recogniser exists for the interface language of this moment.
    virtual bool available() const = 0;
    virtual bool listening() const = 0;
    // Starts dictation, or stops it while it runs.
    virtual void toggle() = 0;
    virtual void stop() = 0;

    // Each transcription, in full (it replaces the field's text).
    std::function<void(const QString&)> onText;
    // A problem to show the user, in the interface language.
    std::function<void(const QString&)> onProblem;
    // Listening started or ended, or availability changed.
    std::function<void()> onChange;

    // What the voice module publishes: a fresh recogniser for each panel.
    struct Maker {
        std::function<std::unique_ptr<Dictation>()> make;
    };
};
