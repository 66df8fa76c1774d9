#include "voice/RecogniserDecoder.h"

#include "voice/RecogniserGrammar.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>

#include <pocketsphinx.h>

namespace {

// Frames of 10 ms: the decoder's and the loudness measure's.
constexpr int kFrameSamples = 160;
// Loud frames that the words of a command may leave uncovered.
constexpr int kUncoveredFrames = 15;
// The voice must be this much louder than the room to be measured.
constexpr float kVoiceOverRoomDb = 12;

ps_decoder_t* make(const RecogniserModel& model, bool withLanguageModel)
{
    const QByteArray hmm = model.acoustic.toLocal8Bit();
    const QByteArray lm = model.languageModel.toLocal8Bit();
    const QByteArray dict = model.dictionary.toLocal8Bit();
    cmd_ln_t* config = withLanguageModel
        ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                      dict.constData(), "-logfn", "/dev/null", nullptr)
        : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", dict.constData(), "-logfn",
                      "/dev/null", nullptr);
    if (!config)
        return nullptr;
    ps_decoder_t* decoder = ps_init(config);
    cmd_ln_free_r(config);
    return decoder;
}

bool addGrammar(ps_decoder_t* decoder)
{
    QHash<QString, int> seen;
    for (const auto& [word, phones] : RecogniserGrammar::extraWords()) {
        const int n = ++seen[word];
        const QByteArray name = (n == 1 ? word : word + QStringLiteral("(%1)").arg(n)).toUtf8();
        // A word the dictionary already knows keeps its own pronunciation.
        if (n == 1 && ps_lookup_word(decoder, name.constData()))
            continue;
        ps_add_word(decoder, name.constData(), phones.toUtf8().constData(), FALSE);
    }
    return ps_set_jsgf_string(decoder, "komut", RecogniserGrammar::jsgf().toUtf8().constData()) >= 0
        && ps_set_search(decoder, "komut") >= 0;
}

QString hypothesis(ps_decoder_t* decoder)
{
    if (!decoder)
        return {};
    int32 score = 0;
    const char* text = ps_get_hyp(decoder, &score);
    return text ? QString::fromUtf8(text).simplified() : QString();
}

// Silence, noise and the grammar's empty steps: "<sil>", "[NOISE]", "(NULL)".
bool isFiller(const char* word)
{
    return !word || word[0] == '<' || word[0] == '[' || word[0] == '(' || word[0] == '+';
}

// How many frames of the utterance are loud enough to be words: above the
// middle (in dB) between the room (its quietest tenth) and the voice (its
// loudest frames). Nothing when the two are too close to tell apart.
int loudFrames(QVector<float> levels)
{
    if (levels.size() < 10)
        return 0;
    std::sort(levels.begin(), levels.end());
    const float room = levels[levels.size() / 10];
    const float voice = levels[levels.size() * 98 / 100];
    if (voice - room < kVoiceOverRoomDb)
        return 0;
    const float middle = (room + voice) / 2;
    return int(levels.end() - std::upper_bound(levels.begin(), levels.end(), middle));
}

// The command grammar's sentence, unless it did not really hear a command:
// the speech fitted its other-speech sounds better, or the command came only
// by calling part of the speech a pause ("let us play a game" heard as a long
// pause and "undo"): more of the utterance is loud than its words cover.
QString command(ps_decoder_t* decoder, const QVector<float>& levels)
{
    const QString sentence = hypothesis(decoder);
    const QStringList words = sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || std::any_of(words.begin(), words.end(), RecogniserGrammar::isOtherSpeech))
        return {};
    int covered = 0;
    for (ps_seg_t* seg = ps_seg_iter(decoder); seg; seg = ps_seg_next(seg)) {
        if (isFiller(ps_seg_word(seg)))
            continue;
        int first = 0;
        int last = 0;
        ps_seg_frames(seg, &first, &last);
        covered += last - first + 1;
    }
    const int loud = loudFrames(levels);
    return loud - covered > kUncoveredFrames ? QString() : sentence;
}

} // namespace

RecogniserDecoder::~RecogniserDecoder()
{
    settle();
    if (m_free)
        ps_free(m_free);
    if (m_commands)
        ps_free(m_commands);
}

std::unique_ptr<RecogniserDecoder> RecogniserDecoder::load(const RecogniserModel& model, bool commands)
{
    // PocketSphinx's set-up is not safe on two threads at once: two
    // recognisers loading together crash.
    static std::mutex loading;
    const std::lock_guard<std::mutex> lock(loading);
    std::unique_ptr<RecogniserDecoder> decoder(new RecogniserDecoder);
    decoder->m_model = model;
    decoder->m_free = make(model, true);
    if (!decoder->m_free)
        return nullptr;
    if (commands) {
        decoder->m_commands = make(model, false);
        // Without its grammar the language model alone still serves.
        if (decoder->m_commands && !addGrammar(decoder->m_commands)) {
            ps_free(decoder->m_commands);
            decoder->m_commands = nullptr;
        }
    }
    return decoder;
}

void RecogniserDecoder::begin(bool commands)
{
    if (m_running)
        end();
    settle();
    m_withCommands = commands && m_commands;
    m_levels.clear();
    m_dither = 1;
    m_power = 0;
    m_samples = 0;
    ps_start_utt(m_free);
    if (m_withCommands)
        ps_start_utt(m_commands);
    m_running = true;
}

void RecogniserDecoder::feed(const QByteArray& pcm)
{
    if (!m_running)
        return;
    // A quarter of the samples one step louder, as the decoder's own dither
    // does but the same on every run: digital silence (a file, a muted
    // microphone) has no energy to take a logarithm of, and throws the
    // decoders off.
    QByteArray dithered = pcm;
    auto* samples = reinterpret_cast<int16*>(dithered.data());
    const size_t count = size_t(dithered.size()) / sizeof(int16);
    for (size_t i = 0; i < count; ++i) {
        m_dither = m_dither * 1103515245u + 12345u;
        if ((m_dither >> 16) % 4 == 0 && samples[i] < 32767)
            ++samples[i];
    }
    ps_process_raw(m_free, samples, count, FALSE, FALSE);
    if (!m_withCommands)
        return;
    ps_process_raw(m_commands, samples, count, FALSE, FALSE);
    for (size_t i = 0; i < count; ++i) {
        m_power += double(samples[i]) * samples[i];
        if (++m_samples == kFrameSamples) {
            m_levels << float(10 * std::log10(m_power / kFrameSamples + 1));
            m_power = 0;
            m_samples = 0;
        }
    }
}

QString RecogniserDecoder::best()
{
    return m_running ? pick() : QString();
}

QString RecogniserDecoder::end()
{
    if (!m_running)
        return {};
    m_running = false;
    if (m_withCommands) {
        ps_end_utt(m_commands);
        const QString heard = command(m_commands, m_levels);
        if (!heard.isEmpty()) {
            // The language model's closing pass over the whole utterance is
            // most of the wait, and its sentence is not wanted: settle() ends it.
            m_freeOpen = true;
            return heard;
        }
    }
    ps_end_utt(m_free);
    return hypothesis(m_free);
}

void RecogniserDecoder::settle()
{
    if (m_freeOpen)
        ps_end_utt(m_free);
    m_freeOpen = false;
}

QString RecogniserDecoder::pick()
{
    const QString heard = m_withCommands ? command(m_commands, m_levels) : QString();
    return heard.isEmpty() ? hypothesis(m_free) : heard;
}
