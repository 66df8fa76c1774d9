#include "voice/PushToTalk.h"

#include "base/Fold.h"
#include "base/Lang.h"
#include "base/Monster.h"
#include "voice/Recogniser.h"

#include <utility>

namespace {
const QString kMic = QStringLiteral("🎙 ");
} // namespace

PushToTalk::PushToTalk(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
}

PushToTalk::PushToTalk(Recogniser& listener, Hooks hooks, QObject* parent)
    : PushToTalk(std::move(hooks), parent)
{
    listen(listener);
}

void PushToTalk::listen(Recogniser& listener)
{
    if (m_listener)
        m_listener->disconnect(this);
    m_listener = &listener;
    // The recogniser also serves the chat's dictation: only this run's words
    // and problems are push-to-talk's.
    connect(m_listener, &Recogniser::text, this, [this](const QString& text) {
        if (!m_holding)
            return;
        m_heard = text;
        m_hooks.say(kMic + text, 60);
    });
    connect(m_listener, &Recogniser::problem, this, [this](const QString& text) {
        if (m_holding || m_releasing)
            m_hooks.say(text, 6);
    });
    connect(m_listener, &Recogniser::phraseRecognised, this, &PushToTalk::finished);
}

bool PushToTalk::active() const
{
    return m_holding || m_releasing || (m_listener && m_listener->busy());
}

void PushToTalk::startPushToTalk()
{
    if (active() || m_hooks.chatBusy())
        return;
    const QString language = m_hooks.language();
    if (!m_hooks.available(language)) {
        // Said once per language: the key stays quiet after that.
        if (m_toldUnavailable == language)
            return;
        m_toldUnavailable = language;
        if (!m_hooks.invisible() && m_hooks.bubbles()) {
            m_hooks.play(QStringLiteral("Bubble"));
            m_hooks.say(L("Bu dilde sesli komut kullanılamıyor: bu dil için konuşma tanıma modeli kurulu değil.",
                          "Voice commands aren't available in this language: no speech recognition model for it is installed."),
                        4);
        }
        return;
    }
    if (!m_listener)
        return;
    // Said at the press, not after a "Listening…" that cannot hear.
    if (m_hooks.microphone) {
        if (const QString problem = m_hooks.microphone(); !problem.isEmpty()) {
            m_hooks.wake();
            m_hooks.say(problem, 6);
            return;
        }
    }
    m_hooks.stopSpeaking();
    m_heard.clear();
    m_hooks.wake();
    m_hooks.play(QStringLiteral("Bubble"));
    m_hooks.say(kMic + L("Dinliyorum... bırakınca gönderirim.", "Listening... let go to send."), 60);
    m_holding = true;
    m_listener->start(Recogniser::Words::commands);
}

void PushToTalk::endPushToTalk()
{
    // A press that was ignored (the chat busy, dictation listening) has a
    // release that must leave the recogniser alone.
    const bool held = std::exchange(m_holding, false);
    if (!held || !m_listener)
        return;
    // Released before listening began, or recognition already ended by
    // itself: cancel a pending start and nothing more.
    if (!m_listener->listening()) {
        m_listener->stop();
        return;
    }
    // The decoder gives its final sentence once the audio is closed; that
    // replaces waiting a fixed time for the last partial result.
    m_releasing = true;
    m_listener->finish();
}

void PushToTalk::finished(const QString& sentence)
{
    if (!m_releasing)
        return;
    m_releasing = false;
    if (!sentence.trimmed().isEmpty())
        m_heard = sentence;
    const QString text = m_heard.trimmed();
    if (m_hooks.invisible()) {
        m_hooks.hideBubble();
        m_hooks.becomeVisible();
        const QString rest = withoutName(
            text, m_hooks.settings ? Monster::name(*m_hooks.settings) : QString::fromLatin1(Monster::productName));
        // Calling the monster back was the whole request.
        if (rest.size() > 3)
            m_hooks.later(1200, [self = QPointer<PushToTalk>(this), rest] {
                if (self)
                    self->m_hooks.handle(rest);
            });
        return;
    }
    if (!text.isEmpty()) {
        m_hooks.handle(text);
        return;
    }
    m_hooks.say(L("Bir şey duyamadım. Basılı tutup tekrar söyle.", "I didn't catch that. Hold and try again."), 4);
}

QString PushToTalk::withoutName(const QString& text, const QString& monsterName)
{
    QString folded = fold(text);
    const QString name = fold(monsterName);
    QStringList words;
    if (!name.isEmpty())
        words << name;
    words << QStringLiteral("nomlet") << QStringLiteral("nomlit") << QStringLiteral("nomlat")
          << QStringLiteral("geri gel") << QStringLiteral("gorun") << QStringLiteral("come back")
          << QStringLiteral("appear") << QStringLiteral("hey");
    for (const QString& word : words)
        folded.replace(word, QStringLiteral(" "));
    qsizetype from = 0;
    qsizetype to = folded.size();
    const auto loose = [](QChar c) { return c.isSpace() || c.isPunct(); };
    while (from < to && loose(folded.at(from)))
        ++from;
    while (to > from && loose(folded.at(to - 1)))
        --to;
    return folded.mid(from, to - from);
}
