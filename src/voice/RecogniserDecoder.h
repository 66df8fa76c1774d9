#pragma once

#include "voice/RecogniserModel.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

struct ps_decoder_s;

// PocketSphinx over one model, used on one thread. With `commands`, a second
// decoder held to the English command grammar hears the same audio; its
// sentence wins when it really heard a command (not other speech, and not a
// command found by calling part of the speech a pause), and the whole
// language model's sentence is what remains for everything else.
class RecogniserDecoder {
public:
    ~RecogniserDecoder();

    // Nothing when the model cannot be loaded.
    static std::unique_ptr<RecogniserDecoder> load(const RecogniserModel& model, bool commands);

    const RecogniserModel& model() const { return m_model; }

    // `commands`: the command grammar hears along (when loaded with it);
    // otherwise only the whole language model, for free speech.
    void begin(bool commands);
    void feed(const QByteArray& pcm);
    // The best sentence so far.
    QString best();
    // Ends the utterance and gives its final sentence. A command is given
    // before the language model has closed the utterance.
    QString end();
    // Finishes what end() left for later; begin() does it too.
    void settle();

private:
    RecogniserDecoder() = default;
    QString pick();

    RecogniserModel m_model;
    ps_decoder_s* m_free = nullptr;
    ps_decoder_s* m_commands = nullptr;
    bool m_running = false;
    bool m_withCommands = false;
    bool m_freeOpen = false;
    // The loudness of each 10 ms of the utterance, in dB.
    QVector<float> m_levels;
    double m_power = 0;
    int m_samples = 0;
    quint32 m_dither = 1;
};
