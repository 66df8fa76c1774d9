#pragma once

#include "voice/SpeechEngine.h"

#include <QTimer>

#include <memory>

class QTextToSpeech;
class QThread;

// The session's speech: Qt's speech over speech-dispatcher (espeak-ng).
// The service tells no word boundaries, so while it speaks a beat at the
// pace of ordinary speech stands in for them.
class SpeechQtEngine : public SpeechEngine {
    Q_OBJECT
public:
    explicit SpeechQtEngine(QObject* parent = nullptr);
    ~SpeechQtEngine() override;

    // Whether the speech-dispatcher plugin is installed at all.
    static bool present();
    // Connecting takes seconds (the service may have to start, and it lists
    // every voice it has): made on the calling thread, any, and handed to
    // `thread` for use there.
    static std::shared_ptr<SpeechQtEngine> makeFor(QThread* thread);

    bool available() const override;
    QList<Voice> voices() const override;
    void say(const Utterance& utterance) override;
    void stop() override;
    bool speaking() const override;

    // About one word at espeak-ng's default pace, a little quicker.
    static constexpr int kWordMs = 320;

private:
    std::unique_ptr<QTextToSpeech> m_speech;
    QTimer m_beat;
};
