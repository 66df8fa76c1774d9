/*
 * Turns the state changes of Qt's text-to-speech into the word and finished signals of
 * SpeechEngine. While the service speaks, a timer paces the words; the running timer is also the
 * record that an utterance is under way, so the place that stops it emits finished. Without the
 * speech plugin m_speech stays null and nothing is spoken.
 */
#include "voice/SpeechQtEngine.h"

#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>

namespace {

const QString kEngine = QStringLiteral("speechd");

// Qt speaks of -1…1 around the engine's own 0; the monster speaks in
// multiples of the engine's own.
double offset(double multiple)
{
    // 1.0 gives 0, 1.5 gives 0.5, and 2.5 is held at 1.0.
    return std::clamp(multiple - 1.0, -1.0, 1.0);
}

} // namespace

SpeechQtEngine::SpeechQtEngine(QObject* parent)
    : SpeechEngine(parent)
{
    m_beat.setInterval(kWordMs);
    connect(&m_beat, &QTimer::timeout, this, &SpeechEngine::word);
    if (!present())
        return;
    m_speech = std::make_unique<QTextToSpeech>(kEngine);
    connect(m_speech.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking) {
            // The first word goes out at once, because the timer's first tick comes a full
            // interval later.
            if (!m_beat.isActive()) {
                emit word();
                m_beat.start();
            }
            return;
        }
        if (m_beat.isActive()) {
            m_beat.stop();
            emit finished();
        }
    });
}

SpeechQtEngine::~SpeechQtEngine()
{
    if (m_speech) {
        // Disconnected before stopping, so that the state change cannot emit finished during
        // destruction.
        m_speech->disconnect(this);
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    }
}

bool SpeechQtEngine::present()
{
    return QTextToSpeech::availableEngines().contains(kEngine);
}

std::shared_ptr<SpeechQtEngine> SpeechQtEngine::makeFor(QThread* thread)
{
    auto engine = std::make_shared<SpeechQtEngine>();
    engine->moveToThread(thread);
    // The timer and the synthesiser are members without a parent, so moving the engine does not
    // take them along.
    engine->m_beat.moveToThread(thread);
    if (engine->m_speech)
        engine->m_speech->moveToThread(thread);
    return engine;
}

bool SpeechQtEngine::available() const
{
    return m_speech && m_speech->state() != QTextToSpeech::Error;
}

QList<SpeechEngine::Voice> SpeechQtEngine::voices() const
{
    QList<Voice> out;
    if (!available())
        return out;
    for (const QVoice& voice : m_speech->availableVoices())
        out.append({voice.name(), voice.locale().name().replace(u'_', u'-')});
    return out;
}

void SpeechQtEngine::say(const Utterance& utterance)
{
    if (!available())
        return;
    bool chosen = false;
    if (!utterance.voice.isEmpty()) {
        for (const QVoice& voice : m_speech->availableVoices())
            if (voice.name() == utterance.voice) {
                m_speech->setVoice(voice);
                chosen = true;
                break;
            }
    }
    // A voice name that is not installed falls back to the language too.
    if (!chosen)
        m_speech->setLocale(QLocale(utterance.language));
    m_speech->setPitch(offset(utterance.pitch));
    m_speech->setRate(offset(utterance.rate));
    m_speech->say(utterance.text);
}

void SpeechQtEngine::stop()
{
    if (m_speech)
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    // If the state change has already stopped the beat, finished has gone out and is not repeated.
    if (m_beat.isActive()) {
        m_beat.stop();
        emit finished();
    }
}

bool SpeechQtEngine::speaking() const
{
    return m_speech && m_speech->state() == QTextToSpeech::Speaking;
}
