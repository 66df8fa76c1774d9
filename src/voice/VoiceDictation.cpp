/*
 * Runs a dictation over a shared recogniser and hands its sentences to the callbacks onText,
 * onProblem and onChange. A normal run goes from idle to asked in start(), to listening once the
 * microphone opens, to finishing on the second toggle, and back to idle with the final sentence.
 * The recogniser's signals are judged by that state, since they may belong to another user of it.
 */
#include "voice/VoiceDictation.h"

#include "base/Lang.h"

VoiceDictation::VoiceDictation(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
}

VoiceDictation::~VoiceDictation()
{
    // Cleared first, so that stop() cannot call back into an owner that may be going away.
    onText = nullptr;
    onProblem = nullptr;
    onChange = nullptr;
    stop();
}

bool VoiceDictation::available() const
{
    return m_hooks.available && m_hooks.language && m_hooks.available(m_hooks.language());
}

bool VoiceDictation::listening() const
{
    return m_state == State::asked || m_state == State::listening;
}

void VoiceDictation::toggle()
{
    if (listening())
        finish();
    else
        start();
}

void VoiceDictation::start()
{
    if (!available())
        return;
    Recogniser* recogniser = m_hooks.recogniser ? m_hooks.recogniser() : nullptr;
    if (!recogniser) {
        if (onProblem)
            onProblem(L("Konuşma tanıma şu an kullanılamıyor.", "Speech recognition isn't available right now."));
        return;
    }
    // Push-to-talk (or another panel) holds the microphone.
    if (recogniser->busy())
        return;
    // Connected and marked as asked before start(), because listeningChanged counts only in that
    // state and might come during the call.
    follow(*recogniser);
    become(State::asked);
    recogniser->start(Recogniser::Words::prose);
}

// Closes the microphone; the final sentence follows from the decoder.
void VoiceDictation::finish()
{
    if (!m_recogniser) {
        become(State::idle);
        return;
    }
    // The microphone is not open yet, so there is no sentence to wait for and the run is
    // cancelled.
    if (m_state == State::asked) {
        m_recogniser->stop();
        become(State::idle);
        return;
    }
    become(State::finishing);
    m_recogniser->finish();
}

void VoiceDictation::stop()
{
    // Idle is set before the recogniser is stopped, so whatever it still sends is ignored,
    // including a sentence awaited while finishing.
    const State was = std::exchange(m_state, State::idle);
    if ((was == State::asked || was == State::listening) && m_recogniser)
        m_recogniser->stop();
    if (was != State::idle && onChange)
        onChange();
}

void VoiceDictation::follow(Recogniser& recogniser)
{
    // Connecting the same recogniser again would deliver each text twice.
    if (m_recogniser == &recogniser)
        return;
    if (m_recogniser)
        m_recogniser->disconnect(this);
    m_recogniser = &recogniser;
    // The recogniser is shared: only what comes while this run is under way
    // is this dictation's.
    connect(&recogniser, &Recogniser::listeningChanged, this, [this](bool on) {
        if (on && m_state == State::asked)
            become(State::listening);
    });
    connect(&recogniser, &Recogniser::text, this, [this](const QString& best) {
        if (m_state == State::listening && !best.isEmpty() && onText)
            onText(best);
    });
    connect(&recogniser, &Recogniser::phraseRecognised, this, [this](const QString& sentence) {
        if (m_state != State::finishing)
            return;
        // An empty final sentence keeps what was shown last.
        if (!sentence.trimmed().isEmpty() && onText)
            onText(sentence);
        become(State::idle);
    });
    connect(&recogniser, &Recogniser::problem, this, [this](const QString& text) {
        if (!listening())
            return;
        become(State::idle);
        if (onProblem)
            onProblem(text);
    });
}

void VoiceDictation::become(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (onChange)
        onChange();
}
