/*
 * Runs speech recognition on a worker thread while microphone, state and signals stay with the
 * recogniser's own thread. Work goes to the worker as queued calls, which run in the order posted:
 * prepare, begin, feed for each chunk, then end. Answers come back the same way, carrying the
 * number of their run, so one that arrives after its run was dropped is ignored. The decoder is
 * reached only inside those posted calls, and the run counters only outside them.
 */
#include "voice/RecogniserSphinx.h"

#include "base/Lang.h"
#include "voice/AudioMicrophone.h"
#include "voice/RecogniserDecoder.h"

#include <QPointer>

#include <memory>

// Lives on the recogniser's thread; the decoder is touched only there.
class RecogniserWorker : public QObject {
public:
    std::unique_ptr<RecogniserDecoder> decoder;
    int chunks = 0;
    // The last partial sentence sent; an unchanged one is not sent again.
    QString shown;

    // Loads the model for `language` unless it is the one loaded already.
    bool prepare(const QString& language)
    {
        const std::optional<RecogniserModel> model = RecogniserModel::find(language);
        if (!model) {
            decoder.reset();
            return false;
        }
        // Compared by path, so starting again in the same language costs only the file lookup.
        // After a failed load the decoder is null and the next call tries again.
        const bool same = decoder && decoder->model().acoustic == model->acoustic
            && decoder->model().languageModel == model->languageModel
            && decoder->model().dictionary == model->dictionary;
        if (!same) {
            // The old model is released before the new one is read, so the two are not in memory
            // together.
            decoder.reset();
            // The command grammar is made of English words.
            decoder = RecogniserDecoder::load(*model, language == QLatin1String("en"));
        }
        return decoder != nullptr;
    }
};

namespace {

// Partial sentences every four chunks of 64 ms: often enough for the bubble,
// rarely enough that the decoder's backtrace costs nothing noticeable.
constexpr int kPartialEvery = 4;

// Queues `fn` on the thread `target` lives in and returns at once; calls to one target keep their
// order.
template <typename Fn>
void post(QObject* target, Fn fn)
{
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

} // namespace

RecogniserSphinx::RecogniserSphinx(std::function<QString()> language, SourceMaker makeSource, QObject* parent)
    : Recogniser(parent)
    , m_language(std::move(language))
    , m_makeSource(std::move(makeSource))
{
    if (!m_makeSource)
        m_makeSource = [] { return new AudioMicrophone; };
    m_thread.setObjectName(QStringLiteral("nomlet.recogniser"));
    m_worker = new RecogniserWorker;
    // The worker has no parent, because Qt refuses to move an object that has one. Its deletion is
    // therefore tied to the thread's finished().
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
    prepare();
}

void RecogniserSphinx::prepare()
{
    // The language is asked for here, on the caller's thread; the worker gets only the resulting
    // code.
    const QString code = m_language();
    if (available(code))
        post(m_worker, [worker = m_worker, code] { worker->prepare(code); });
}

RecogniserSphinx::~RecogniserSphinx()
{
    // The source closes first so that no more audio is posted, and the wait is needed because
    // destroying a QThread that still runs aborts the program.
    closeSource();
    m_thread.quit();
    m_thread.wait();
}

void RecogniserSphinx::start(Words words)
{
    if (m_listening)
        return;
    m_wanted = true;
    // Each start takes a new number. After start, stop, start the counter is 3, so the late answer
    // for run 1 is dropped although a run is wanted again.
    const quint64 run = ++m_run;
    QPointer<RecogniserSphinx> self(this);
    post(m_worker, [self, worker = m_worker, code = m_language(), run, words] {
        const bool ok = worker->prepare(code);
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, run, ok, words] { if (self) self->prepared(run, ok, words); },
                Qt::QueuedConnection);
    });
}

void RecogniserSphinx::prepared(quint64 run, bool ok, Words words)
{
    // stop() changes the run number, while finish() before the microphone opened only clears
    // m_wanted; either one cancels the start here.
    if (run != m_run || !m_wanted || m_listening)
        return;
    if (!ok) {
        // Cleared before the signal, so a handler that asks busy() already hears no.
        m_wanted = false;
        emit problem(L("Konuşma tanıma şu an kullanılamıyor.", "Speech recognition isn't available right now."));
        return;
    }
    m_source = m_makeSource();
    m_source->setParent(this);
    QPointer<RecogniserSphinx> self(this);
    // Queued in order: the utterance begins before the first chunk arrives.
    post(m_worker, [worker = m_worker, commands = words == Words::commands] {
        worker->chunks = 0;
        worker->shown.clear();
        worker->decoder->begin(commands);
    });
    connect(m_source, &AudioSource::samples, this, [this, self, run](const QByteArray& pcm) {
        post(m_worker, [self, worker = m_worker, pcm, run] {
            if (!worker->decoder)
                return;
            worker->decoder->feed(pcm);
            // With kPartialEvery at 4, chunks 4, 8, 12 and so on get past this line; the others
            // are only fed.
            if (++worker->chunks % kPartialEvery)
                return;
            const QString best = worker->decoder->best();
            if (best == worker->shown)
                return;
            worker->shown = best;
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, best, run] {
                    // Checked again on arrival: the run may have finished or been stopped while
                    // the partial sentence was queued.
                    if (self && run == self->m_run && self->m_listening)
                        emit self->text(best);
                },
                Qt::QueuedConnection);
        });
    });
    connect(m_source, &AudioSource::failed, this, [this](const QString& why) {
        // stop() comes first, so handlers of both signals find the recogniser idle.
        stop();
        emit problem(why);
        emit interrupted();
    });
    const QString failure = m_source->open();
    if (!failure.isEmpty()) {
        closeSource();
        m_wanted = false;
        // The utterance was already queued to begin, so it has to be ended; its sentence is
        // discarded.
        post(m_worker, [worker = m_worker] { worker->decoder->end(); });
        emit problem(failure);
        return;
    }
    setListening(true);
}

void RecogniserSphinx::finish()
{
    m_wanted = false;
    if (!m_listening)
        return;
    // Chunks already posted stand before end() in the worker's queue and still count towards the
    // sentence.
    closeSource();
    setListening(false);
    const quint64 run = m_run;
    // The sentence is matched against this number and not m_run, so a new start() while the
    // decoder is still closing does not lose it.
    m_finishing = run;
    QPointer<RecogniserSphinx> self(this);
    post(m_worker, [self, worker = m_worker, run] {
        const QString sentence = worker->decoder ? worker->decoder->end() : QString();
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, sentence, run] {
                    if (self && run == self->m_finishing)
                        emit self->phraseRecognised(sentence);
                },
                Qt::QueuedConnection);
        // After the sentence is on its way, not before.
        if (worker->decoder)
            worker->decoder->settle();
    });
}

void RecogniserSphinx::stop()
{
    m_wanted = false;
    // Makes queued partial sentences and a pending preparation out of date, even when the
    // microphone is not open yet.
    ++m_run;
    if (!m_listening)
        return;
    closeSource();
    setListening(false);
    // The result is thrown away. If end() leaves the language model's utterance open, the next
    // begin() settles it.
    post(m_worker, [worker = m_worker] {
        if (worker->decoder)
            worker->decoder->end();
    });
}

void RecogniserSphinx::closeSource()
{
    if (!m_source)
        return;
    m_source->disconnect(this);
    m_source->close();
    // Deferred, because this can run inside the source's own failed() signal.
    m_source->deleteLater();
    m_source = nullptr;
}

void RecogniserSphinx::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    emit listeningChanged(on);
}
