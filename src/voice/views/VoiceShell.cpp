/*
 * Runs voice on top of ShellParts, which supplies the bubble, monster, settings, timers and
 * actions. Push-to-talk hears a sentence and hands it to dispatch(); VoiceDispatch decides what it
 * does and answers through the hooks built in link(), with speech going through speakAloud(). The
 * recogniser is shared by push-to-talk and dictation and made on first need or shortly after
 * launch. Services of other modules are looked up in link(), so those must be published by then.
 */
#include "voice/views/VoiceShell.h"

#include "ai/Brain.h"
#include "ai/LocalBrain.h"
#include "base/Lang.h"
#include "base/Monster.h"
#include "belly/Store.h"
#include "chat/Ask.h"
#include "chat/Chat.h"
#include "convert/Converting.h"
#include "daily/Care.h"
#include "main/views/ShellParts.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "tools/ToolDoor.h"
#include "voice/PushToTalk.h"
#include "voice/RecogniserSphinx.h"
#include "voice/Speech.h"
#include "voice/VoiceDictation.h"
#include "voice/VoiceDispatch.h"
#include "main/ShellActionIds.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrl>

// The callbacks capture the ShellParts object itself by reference, not the constructor's
// parameter, so they stay valid after the constructor returns, for as long as that object lives.
// It must therefore outlive this module.
VoiceShell::VoiceShell(ShellParts& parts, std::shared_ptr<SpeechEngine> engine, Hearing hearing, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_speech(std::make_unique<Speech>(std::move(engine)))
    , m_hearing(std::move(hearing))
{
    m_speech->mouth = [&parts](bool open) {
        if (MonsterView* monster = parts.monster())
            monster->setMouth(open);
    };
    m_speech->unavailable = [&parts] { parts.report(noSpeechLine(), 6); };
    m_input.available = [](const QString& language) { return Recogniser::available(language); };
    // The recogniser is fetched through a QPointer when dictation asks for it, so after this
    // module is gone the hook returns null. Null also comes back when no recogniser exists and the
    // current language has no model.
    m_dictation.make = [this, self = QPointer<VoiceShell>(this)]() -> std::unique_ptr<Dictation> {
        return std::make_unique<VoiceDictation>(VoiceDictation::Hooks{
            .language = [] { return Lang::current(); },
            .available = m_input.available,
            .recogniser = [self]() -> Recogniser* { return self ? self->sharedListener() : nullptr; },
        });
    };
    // Takes a copy of `m_input.available`, so that function has to be assigned first. `m_chat` is
    // read at each call and is null until link(), in which case the chat counts as not busy.
    m_push = std::make_unique<PushToTalk>(PushToTalk::Hooks{
        .say = [&parts](const QString& text, double seconds) { parts.say(text, seconds); },
        .hideBubble = [&parts] { parts.bubble().hide(); },
        .play = [&parts](const QString& sound) { parts.play(sound); },
        .wake =
            [&parts] {
                if (MonsterView* monster = parts.monster()) {
                    monster->wake();
                    monster->setMouth(false);
                }
            },
        .stopSpeaking = [this] { m_speech->stop(); },
        .chatBusy = [this] { return m_chat && m_chat->busy(); },
        .invisible = [&parts] { return parts.invisible(); },
        .becomeVisible = [&parts] { parts.becomeVisible(false); },
        .bubbles = [&parts] { return parts.talkOn(); },
        .language = [] { return Lang::current(); },
        .available = m_input.available,
        .handle = [this](const QString& sentence) { dispatch(sentence); },
        .later = [&parts](int ms, std::function<void()> fn) { parts.later(QStringLiteral("pushToTalk"), ms, std::move(fn)); },
        .settings = &parts.settings(),
    });
}

// Stands here because deleting the unique_ptr members needs their complete types, which this
// source file includes.
VoiceShell::~VoiceShell() = default;

QString VoiceShell::noSpeechLine()
{
    return L("Bu bilgisayarda konuşma servisi yok; cevaplarımı yazılı gösteriyorum.",
             "There's no speech service on this computer, so I'll show my answers in writing.");
}

void VoiceShell::declare()
{
    m_parts.services().publish<VoiceShell>(*this);
    m_parts.services().publish<Speech>(*m_speech);
    m_parts.setVoice([this](const QString& text) { speakAloud(text); }, [this] { m_speech->stop(); });
    m_parts.busy().add(Busy::speaking, [this] { return m_speech->speaking(); });
    // Held down, it talks; the key exists only with this module.
    m_parts.addGlobalKey({'l', QStringLiteral("Super+Alt+L"), ShellActionIds::startPushToTalk,
                          ShellActionIds::endPushToTalk, true});
    m_parts.services().publish<VoiceInput>(m_input);
    m_parts.services().publish<Dictation::Maker>(m_dictation);
    // Push-to-talk's run, or dictation's on the same recogniser.
    m_parts.busy().add(Busy::listening, [this] { return m_push->active(); });
    m_parts.addAction(ShellActionIds::startPushToTalk, [this](QAction*) {
        // The result is not needed: making the recogniser also registers it with push-to-talk, and
        // that must come before startPushToTalk(). Once it exists, this call does nothing more.
        sharedListener();
        m_push->startPushToTalk();
    });
    m_parts.addAction(ShellActionIds::endPushToTalk, [this](QAction*) { m_push->endPushToTalk(); });
}

void VoiceShell::launch()
{
    // The model takes most of a second to load: it loads ahead, off the main
    // thread and once the start has settled, so that the first press finds it
    // ready (until then a press loads it before the microphone opens). A
    // language picked later gets its model at once.
    m_parts.addLaunchStep(135, QString(), [this] {
        m_parts.later(QStringLiteral("listenAhead"), kListenAheadMs, [this] { prepareListener(); });
        // The signal reports other settings too, so the key is compared first. With `this` as
        // context, the connection ends when the module is destroyed.
        connect(&m_parts.settings(), &Defaults::changed, this, [this](const QString& key) {
            if (key == QLatin1String(Lang::key))
                prepareListener();
        });
    });
}

// Has three outcomes: no model for the current language leaves everything unchanged, an existing
// recogniser is told to prepare, and otherwise one is created and registered. After the first
// creation, a language change therefore reuses the same object.
void VoiceShell::prepareListener()
{
    if (!Recogniser::available(Lang::current()))
        return;
    if (m_listener) {
        m_listener->prepare();
        return;
    }
    // Takes a function that reads the current language when called, so a later change needs no new
    // recogniser.
    m_listener = std::make_unique<RecogniserSphinx>([] { return Lang::current(); }, m_hearing);
    m_push->listen(*m_listener);
}

RecogniserSphinx* VoiceShell::sharedListener()
{
    if (!m_listener)
        prepareListener();
    return m_listener.get();
}

void VoiceShell::link()
{
    // A local reference for the lambdas to capture; they refer to the ShellParts object, not to
    // this function's variable, and so may run after link() returns.
    ShellParts& parts = m_parts;
    Services& services = parts.services();
    Care* care = services.find<Care>();
    Converting* converter = services.find<Converting>();
    Ask* ask = services.find<Ask>();
    m_chat = services.find<Chat>();
    if (ask)
        ask->speakWith([this](const QString& text) { speakAloud(text); }, [this] { m_speech->stop(); });
    // Hooks such as `invisible` and `aiReady` ask for the state at each call, but `ai` is a plain
    // value fixed at this moment.
    m_dispatch = std::make_unique<VoiceDispatch>(VoiceDispatch::Hands{
        .happy = [&parts] { parts.react(ShellParts::Reaction::Happy); },
        .care = [care, &parts](const QString& sentence) -> std::optional<QString> {
            return care ? care->heard(sentence, parts.now()) : std::nullopt;
        },
        .count = [&parts](const QString& key) { parts.count(key); },
        .say = [&parts](const QString& text, double seconds) { parts.say(text, seconds); },
        .speak = [this](const QString& text) { speakAloud(text); },
        .hush =
            [this, &parts] {
                m_speech->stop();
                parts.bubble().hide();
            },
        .run = [&parts](const QString& action) { parts.run(action); },
        .invisible = [&parts] { return parts.invisible(); },
        .desktopItems = [this] { return desktopItems(); },
        .lastMeal = [this] { return lastMeal(); },
        .convert =
            [converter](const QStringList& files, const Converter::Target& target) {
                // Without a Converting service the request ends silently: no reply is shown or
                // spoken from here.
                if (!converter)
                    return;
                QList<QUrl> urls;
                for (const QString& file : files)
                    urls.append(QUrl::fromLocalFile(file));
                converter->convert(urls, target);
            },
        .aiReady = [&parts, ask] { return ask && Brain::isReady(parts.settings(), parts.ai()); },
        .askByVoice =
            [ask](const QString& sentence) {
                // Must be called only after `aiReady` has returned true, since that is where a
                // missing Ask is ruled out. The voice flag is set first so that the question
                // starts with it.
                ask->replyByVoice = true;
                ask->ask(sentence);
            },
        .localReady = [] { return LocalBrain::available(); },
        .askLocal =
            [&parts](const QString& sentence, std::function<void(std::optional<QString>)> done) {
                // The monster's name and the answer language are read for each question, so a
                // change made after link() takes effect.
                LocalBrain::ask(sentence, Monster::name(parts.settings()), L("Türkçe", "English"),
                                [done = std::move(done)](const std::optional<QString>& answer) { done(answer); });
            },
        .ai = parts.ai(),
    });
}

void VoiceShell::dispatch(const QString& phrase)
{
    // Null until link() has run; a sentence that arrives earlier is ignored.
    if (m_dispatch)
        m_dispatch->dispatch(phrase);
}

void VoiceShell::speakAloud(const QString& text)
{
    m_speech->speak(text);
}

QStringList VoiceShell::desktopItems() const
{
    if (const ToolDoor* tools = m_parts.services().find<ToolDoor>())
        return tools->desktopItems();
    // The fallback without a ToolDoor: files and folders directly on the Desktop, without going
    // into the folders and without hidden entries.
    QStringList out;
    for (const QFileInfo& item : QDir(Paths::desktop()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        out.append(item.filePath());
    return out;
}

// The newest eating's files still in the belly, where they are now.
QStringList VoiceShell::lastMeal() const
{
    QStringList out;
    Store* store = m_parts.services().find<Store>();
    if (!store)
        return out;
    // Entries of other kinds are skipped, and the first "ye" is taken as the newest, which holds
    // only if history() lists the newest first.
    for (const Bite& bite : store->history()) {
        if (bite.kind != QLatin1String("ye"))
            continue;
        for (const EatenFile& file : store->remaining(bite))
            if (QFile::exists(file.location()))
                out.append(file.location());
        // Leaves after one eating whatever it gave. If two of its three files no longer exist, the
        // list has one path; if all are gone, it is empty and no older eating is tried.
        break;
    }
    return out;
}
