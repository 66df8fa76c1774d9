#pragma once

#include "voice/SpeechEngine.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The one way the monster speaks: the text cleaned of its markdown and cut
// to what is worth hearing, in the voice of the interface language, the
// mouth opening at each word. A new answer cuts the old one off.
class Speech : public QObject {
    Q_OBJECT
public:
    // Unset `engine`: the session's, made at the first word.
    explicit Speech(std::shared_ptr<SpeechEngine> engine = {}, QObject* parent = nullptr);
    ~Speech() override;

    // Longer texts are cut at a sentence end within this many characters.
    static constexpr int kLongest = 320;
    // The mouth closes this long after the last word unless another comes.
    static constexpr int kMouthMs = 140;
    static constexpr double kPitch = 1.25;
    static constexpr double kRate = 1.05;

    // What is spoken of `text`.
    static QString clean(const QString& text);

    // Stops what is being spoken and speaks `text`. Without a speech service
    // nothing is heard; `unavailable` is told once.
    void speak(const QString& text);
    void stop();
    bool speaking() const;
    bool available() const;
    // While the session's speech service is being reached (seconds, off the
    // main thread); what is to be said waits.
    bool connecting() const { return m_warming; }
    void setEngine(std::shared_ptr<SpeechEngine> engine);

    // Opens and closes the monster's mouth. Unset: no mouth.
    std::function<void(bool open)> mouth;
    // Told once, the first time an answer could not be spoken.
    std::function<void()> unavailable;

private:
    SpeechEngine& engine();
    void connected(std::shared_ptr<SpeechEngine> engine);
    QString pickVoice(SpeechEngine& engine) const;
    void wordHeard();
    void ended();

    std::shared_ptr<SpeechEngine> m_engine;
    QTimer m_mouthFlap;
    bool m_toldUnavailable = false;
    // The session's engine is being made ready off the main thread; the
    // latest text waits for it.
    bool m_warming = false;
    std::optional<QString> m_pending;
};
