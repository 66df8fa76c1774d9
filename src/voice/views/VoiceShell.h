#pragma once

#include "main/Module.h"

#include <QObject>
#include <QString>

#include <memory>

class ShellParts;
class Speech;
class SpeechEngine;
class VoiceDispatch;

// Voice in the running program, the speaking and acting side: the one
// `Speech` every module speaks through (published), the busy state
// "speaking", and the dispatch of a heard sentence to the care check-ins,
// the desk commands or the AI.
class VoiceShell : public QObject, public Module {
    Q_OBJECT
public:
    // Unset `engine`: the session's speech service, reached at the first word.
    explicit VoiceShell(ShellParts& parts, std::shared_ptr<SpeechEngine> engine = {}, QObject* parent = nullptr);
    ~VoiceShell() override;

    void declare() override;
    void link() override;

    // Acts on one sentence as push-to-talk heard it.
    void dispatch(const QString& phrase);
    // The one way to speak: stops what is being spoken first.
    void speakAloud(const QString& text);

    Speech& speech() const { return *m_speech; }
    VoiceDispatch& dispatcher() const { return *m_dispatch; }

    // Said once, the first time an answer cannot be spoken.
    static QString noSpeechLine();

private:
    QStringList lastMeal() const;
    QStringList desktopItems() const;

    ShellParts& m_parts;
    std::unique_ptr<Speech> m_speech;
    std::unique_ptr<VoiceDispatch> m_dispatch;
};
