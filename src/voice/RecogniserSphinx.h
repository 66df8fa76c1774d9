#pragma once

#include "voice/Recogniser.h"

#include <QThread>

#include <functional>

class AudioSource;
class RecogniserWorker;

// The recogniser of the running program: PocketSphinx on a worker thread of
// its own (never the GUI thread), fed by an AudioSource that the main thread
// only reads and passes on. The model is loaded ahead, when the recogniser is
// made, so that a press finds it ready. Audio is dropped once decoded.
class RecogniserSphinx : public Recogniser {
    Q_OBJECT
public:
    using SourceMaker = std::function<AudioSource*()>;

    // `language`: the Lang code to listen in, read at every start;
    // `makeSource`: the microphone unless given (tests hand a WAV file).
    explicit RecogniserSphinx(std::function<QString()> language, SourceMaker makeSource = {},
                              QObject* parent = nullptr);
    ~RecogniserSphinx() override;

    // Loads the model of the language of this moment ahead, when it has one.
    void prepare();

    bool listening() const override { return m_listening; }
    bool busy() const override { return m_wanted || m_listening; }
    void start(Words words) override;
    void finish() override;
    void stop() override;

private:
    void prepared(quint64 run, bool ok, Words words);
    void closeSource();
    void setListening(bool on);

    std::function<QString()> m_language;
    SourceMaker m_makeSource;
    QThread m_thread;
    RecogniserWorker* m_worker = nullptr;
    AudioSource* m_source = nullptr;
    bool m_wanted = false;
    bool m_listening = false;
    quint64 m_run = 0;
    quint64 m_finishing = 0;
};
