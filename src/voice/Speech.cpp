/*
 * Speaks text through a speech engine and moves the mouth along with it. Without an engine,
 * speak() keeps the text and has one made on a pool thread; connected() then installs it and
 * speaks what was kept. With an engine, the text is cleaned, given a voice and said in place of
 * the current one. The engine's word and finished signals come back queued and drive the mouth and
 * its closing timer.
 */
#include "voice/Speech.h"

#include "base/Graphemes.h"
#include "base/Lang.h"
#include "platform/MainThread.h"
#include "voice/SpeechQtEngine.h"

#include <QPointer>
#include <QThreadPool>

#include <utility>

Speech::Speech(std::shared_ptr<SpeechEngine> engine, QObject* parent)
    : QObject(parent)
{
    m_mouthFlap.setSingleShot(true);
    m_mouthFlap.setInterval(kMouthMs);
    connect(&m_mouthFlap, &QTimer::timeout, this, [this] {
        if (mouth)
            mouth(false);
    });
    if (engine)
        setEngine(std::move(engine));
}

Speech::~Speech()
{
    // The engine is shared and may outlive this object.
    if (m_engine)
        m_engine->disconnect(this);
}

QString Speech::clean(const QString& text)
{
    QString out = text;
    out.remove(QStringLiteral("**"));
    out.remove(QLatin1Char('#'));
    out.remove(QStringLiteral("- "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (Graphemes::count(out) <= kLongest)
        return out;
    // The cut searches backwards for the last sentence mark and drops the mark too, since the
    // closing words bring their own full stop: "Done! And th" becomes "Done. The rest is written
    // down for you." Without a mark the whole part stays. The closing words come on top of
    // kLongest.
    QString part = Graphemes::left(out, kLongest);
    for (qsizetype i = part.size() - 1; i >= 0; --i) {
        const QChar c = part.at(i);
        if (c == u'.' || c == u'!' || c == u'?') {
            part.truncate(i);
            break;
        }
    }
    return part + QStringLiteral(". ") + L("Gerisini yazılı bıraktım.", "The rest is written down for you.");
}

void Speech::setEngine(std::shared_ptr<SpeechEngine> engine)
{
    if (m_engine) {
        // Disconnected before it is stopped, so the old engine's finished() cannot close the mouth
        // for the new one.
        m_engine->disconnect(this);
        m_engine->stop();
    }
    m_engine = std::move(engine);
    connect(m_engine.get(), &SpeechEngine::word, this, &Speech::wordHeard, Qt::QueuedConnection);
    connect(m_engine.get(), &SpeechEngine::finished, this, &Speech::ended, Qt::QueuedConnection);
}

SpeechEngine& Speech::engine()
{
    // Reached without an engine only when speak() found no speech service present; otherwise
    // speak() has already returned to wait for one.
    if (!m_engine)
        setEngine(std::make_shared<SpeechQtEngine>());
    return *m_engine;
}

bool Speech::available() const
{
    return m_engine ? m_engine->available() : SpeechQtEngine::present();
}

bool Speech::speaking() const
{
    // Text waiting for the engine counts as speaking.
    return m_pending.has_value() || (m_engine && m_engine->speaking());
}

// The first installed voice of the interface language; none: the engine
// picks by the speech locale.
QString Speech::pickVoice(SpeechEngine& engine) const
{
    const QString code = Lang::code();
    // Matched by prefix, so the code "en" accepts a voice whose language is "en-GB".
    for (const SpeechEngine::Voice& voice : engine.voices())
        if (voice.language.startsWith(code, Qt::CaseInsensitive))
            return voice.name;
    return {};
}

void Speech::speak(const QString& text)
{
    // The session's engine takes seconds to connect: it is made off the main
    // thread, and the latest text waits for it.
    if (!m_engine && SpeechQtEngine::present()) {
        // Replaces text that was already waiting; m_warming keeps a second engine from being
        // started.
        m_pending = text;
        if (!m_warming) {
            m_warming = true;
            QThreadPool::globalInstance()->start([self = QPointer<Speech>(this), home = thread()] {
                std::shared_ptr<SpeechEngine> made = SpeechQtEngine::makeFor(home);
                onMain([self, made] {
                    if (self)
                        self->connected(made);
                });
            });
        }
        return;
    }
    SpeechEngine& e = engine();
    if (!e.available()) {
        // The flag is set only when there is a callback to tell, so one assigned later still gets
        // its single call.
        if (!m_toldUnavailable && unavailable) {
            m_toldUnavailable = true;
            unavailable();
        }
        return;
    }
    const SpeechEngine::Utterance utterance{
        .text = clean(text),
        .voice = pickVoice(e),
        .language = Lang::speechID(),
        .pitch = kPitch,
        .rate = kRate,
    };
    e.stop();
    e.say(utterance);
}

void Speech::connected(std::shared_ptr<SpeechEngine> engine)
{
    m_warming = false;
    // An engine set in the meantime is kept and the one just made is dropped.
    if (!m_engine)
        setEngine(std::move(engine));
    // Emptied before speaking, or speaking() would stay true. After a stop() there is nothing left
    // to say.
    if (std::optional<QString> text = std::exchange(m_pending, std::nullopt))
        speak(*text);
}

void Speech::stop()
{
    m_pending.reset();
    if (m_engine)
        m_engine->stop();
}

void Speech::wordHeard()
{
    if (mouth)
        mouth(true);
    // Restarts the countdown: with words at 0 and 100 ms, the mouth closes at 240 ms and not at
    // 140.
    m_mouthFlap.start();
}

void Speech::ended()
{
    m_mouthFlap.stop();
    if (mouth)
        mouth(false);
}
