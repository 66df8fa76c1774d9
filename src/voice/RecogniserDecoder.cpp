#include "voice/RecogniserDecoder.h"

#include "voice/RecogniserGrammar.h"

#include <QHash>

#include <pocketsphinx.h>

namespace {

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

} // namespace

RecogniserDecoder::~RecogniserDecoder()
{
    if (m_free)
        ps_free(m_free);
    if (m_commands)
        ps_free(m_commands);
}

std::unique_ptr<RecogniserDecoder> RecogniserDecoder::load(const RecogniserModel& model, bool commands)
{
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
    m_withCommands = commands && m_commands;
    ps_start_utt(m_free);
    if (m_withCommands)
        ps_start_utt(m_commands);
    m_running = true;
}

void RecogniserDecoder::feed(const QByteArray& pcm)
{
    if (!m_running)
        return;
    const auto* samples = reinterpret_cast<const int16*>(pcm.constData());
    const size_t count = size_t(pcm.size()) / sizeof(int16);
    ps_process_raw(m_free, samples, count, FALSE, FALSE);
    if (m_withCommands)
        ps_process_raw(m_commands, samples, count, FALSE, FALSE);
}

QString RecogniserDecoder::best()
{
    return m_running ? pick() : QString();
}

QString RecogniserDecoder::end()
{
    if (!m_running)
        return {};
    ps_end_utt(m_free);
    if (m_withCommands)
        ps_end_utt(m_commands);
    m_running = false;
    return pick();
}

QString RecogniserDecoder::pick()
{
    const QString command = m_withCommands ? hypothesis(m_commands) : QString();
    return command.isEmpty() ? hypothesis(m_free) : command;
}
