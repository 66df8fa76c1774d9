#pragma once

#include "chat/Dictation.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"
#include "frame/VoiceInput.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AudioSource;
class Chat;
class PushToTalk;
class RecogniserSphinx;
class Speech;
class SpeechEngine;
class VoiceDispatch;

// Voice in the running program: the one `Speech` every module speaks
// through (published), the busy states "speaking" and "listening",
// push-to-talk on the named actions "startPushToTalk" and "endPushToTalk"
// (the held key or mouse), dictation for the chat's field over the same
// recogniser (`Dictation::Maker`, published), whether a language can be
// heard (`VoiceInput`, published), and the dispatch of a heard sentence to the care check-ins,
// the desk commands or the AI.
class VoiceModule : public QObject,
                    public Module,
                    private Takes<Basics, Stage, Prefs, NamedActions, GlobalKeys, LaunchSteps, Busy, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep monsterHold{"monsterHold"};
    };

    // Where the recogniser hears from; unset: the microphone.
    using Hearing = std::function<AudioSource*()>;

    // Unset `engine`: the session's speech service, reached at the first word.
    using Parts = Takes;
    explicit VoiceModule(Parts parts, std::shared_ptr<SpeechEngine> engine = {}, Hearing hearing = {},
                         QObject* parent = nullptr);
    ~VoiceModule() override;

    void declare() override;
    void link() override;
    void launch() override;

    // Acts on one sentence as push-to-talk heard it.
    void dispatch(const QString& phrase);
    // The one way to speak: stops what is being spoken first.
    void speakAloud(const QString& text);

    Speech& speech() const { return *m_speech; }
    VoiceDispatch& dispatcher() const { return *m_dispatch; }
    PushToTalk& pushToTalk() const { return *m_push; }
    // Made once the interface language has a speech model; null before.
    RecogniserSphinx* listener() const { return m_listener.get(); }

    // How long after launching the recogniser loads its model.
    static constexpr int kListenAheadMs = 5000;

    // Said once, the first time an answer cannot be spoken.
    static QString noSpeechLine();

private:
    // Makes the recogniser when the language of this moment has a model, or
    // has the one made load that language's model ahead.
    void prepareListener();
    // Push-to-talk starts, on the recogniser shared with dictation.
    void startTalking();
    // The recogniser push-to-talk and dictation share; null without a model.
    RecogniserSphinx* sharedListener();
    QStringList lastMeal() const;
    QStringList desktopItems() const;

    std::unique_ptr<Speech> m_speech;
    std::unique_ptr<VoiceDispatch> m_dispatch;
    Hearing m_hearing;
    VoiceInput m_input;
    Dictation::Maker m_dictation;
    Chat* m_chat = nullptr;
    std::unique_ptr<PushToTalk> m_push;
    std::unique_ptr<RecogniserSphinx> m_listener;
};
