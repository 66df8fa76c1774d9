#pragma once

#include "chat/Dictation.h"
#include "voice/Recogniser.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Speech written into the chat's field. It listens through the program's
// one recogniser, which push-to-talk uses too: one model in memory, one
// microphone open, and a run of either keeps the other from starting. Every
// transcription replaces the field's text; stopping by toggle() waits for the
// final sentence, stop() drops it.
class VoiceDictation : public QObject, public Dictation {
    Q_OBJECT
public:
    struct Hooks {
        // The interface language (a Lang code).
        std::function<QString()> language;
        std::function<bool(const QString& language)> available;
        // The shared recogniser, made when needed; null when none can be.
        std::function<Recogniser*()> recogniser;
    };

    explicit VoiceDictation(Hooks hooks, QObject* parent = nullptr);
    ~VoiceDictation() override;

    bool available() const override;
    // From the click until the microphone closes, so that a second click
    // while the model loads cancels.
    bool listening() const override;
    void toggle() override;
    void stop() override;

private:
    enum class State { idle, asked, listening, finishing };

    void start();
    void finish();
    void follow(Recogniser& recogniser);
    void become(State state);

    Hooks m_hooks;
    QPointer<Recogniser> m_recogniser;
    State m_state = State::idle;
};
