/*
 * Joins hearing, acting and speaking in the running program. The constructor wires speech and
 * push-to-talk to the stage, declare() publishes them, link() finds the other modules' services
 * and builds the dispatcher, and launch() schedules the recogniser and the mouse hold. A heard
 * sentence goes from push-to-talk through dispatch() to VoiceDispatch, whose spoken reply comes
 * back through speakAloud(). Because link() looks up what others publish, it has to run after
 * their declare().
 */
#include "voice/views/VoiceModule.h"

#include "ai/Brain.h"
#include "ai/LocalBrain.h"
#include "base/Lang.h"
#include "base/Monster.h"
#include "belly/Store.h"
#include "chat/Ask.h"
#include "chat/Chat.h"
#include "convert/Converting.h"
#include "daily/Care.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/FrameLaunchSteps.h"
#include "frame/views/GlobalKeys.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "tools/ToolDoor.h"
#include "voice/AudioMicrophone.h"
#include "voice/PushToTalk.h"
#include "voice/RecogniserSphinx.h"
#include "voice/Speech.h"
#include "voice/VoiceActionIds.h"
#include "voice/VoiceDictation.h"
#include "voice/VoiceDispatch.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrl>

// The callbacks look up the monster, the chat and the recogniser when they are called, so they can
// be built before any of these exists. `m_input.available` is copied into push-to-talk's hooks at
// once and must be set before them.
VoiceModule::VoiceModule(Parts parts, std::shared_ptr<SpeechEngine> engine, Hearing hearing, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_speech(std::make_unique<Speech>(std::move(engine)))
    , m_hearing(std::move(hearing))
{
    m_speech->mouth = [this](bool open) {
        if (MonsterView* monster = m_stage.monster())
            monster->setMouth(open);
    };
    m_speech->unavailable = [this] { m_stage.report(noSpeechLine(), 6); };
    m_input.available = [](const QString& language) { return Recogniser::available(language); };
    // Each call makes a new dictation over the shared recogniser. The recogniser hook goes through
    // a QPointer, so a dictation that outlives this module gets null, not a dangling pointer.
    // While the module lives, asking may create the recogniser.
    m_dictation.make = [this, self = QPointer<VoiceModule>(this)]() -> std::unique_ptr<Dictation> {
        return std::make_unique<VoiceDictation>(VoiceDictation::Hooks{
            .language = [] { return Lang::current(); },
            .available = m_input.available,
            .recogniser = [self]() -> Recogniser* { return self ? self->sharedListener() : nullptr; },
        });
    };
    m_push = std::make_unique<PushToTalk>(PushToTalk::Hooks{
        .say = [this](const QString& text, double seconds) { m_stage.say(text, seconds); },
        .hideBubble = [this] { m_stage.bubble().hide(); },
        .play = [this](const QString& sound) { m_stage.play(sound); },
        .wake =
            [this] {
                if (MonsterView* monster = m_stage.monster()) {
                    monster->wake();
                    monster->setMouth(false);
                }
            },
        .stopSpeaking = [this] { m_speech->stop(); },
        .chatBusy = [this] { return m_chat && m_chat->busy(); },
        .invisible = [this] { return m_stage.invisible(); },
        .becomeVisible = [this] { m_stage.becomeVisible(false); },
        .bubbles = [this] { return m_stage.talkOn(); },
        .language = [] { return Lang::current(); },
        .available = m_input.available,
        // A source given to the module (a recording) needs no microphone.
        .microphone = [this] { return m_hearing ? QString() : AudioMicrophone::missing(); },
        .handle = [this](const QString& sentence) { dispatch(sentence); },
        .later = [this](int ms, std::function<void()> fn) { m_basics.later(QStringLiteral("pushToTalk"), ms, std::move(fn)); },
        .settings = &m_prefs.settings(),
    });
}

// Defaulted here because the unique_ptr members need complete types to delete, and the header only
// forward-declares them.
VoiceModule::~VoiceModule() = default;

QString VoiceModule::noSpeechLine()
{
    return L("Bu bilgisayarda konuşma servisi yok; cevaplarımı yazılı gösteriyorum.",
             "There's no speech service on this computer, so I'll show my answers in writing.");
}

// The busy states and actions can be used before link() has run, since `m_speech` and `m_push`
// exist from the constructor on. A sentence handled that early is dropped, because dispatch() has
// no dispatcher yet.
void VoiceModule::declare()
{
    m_services.publish<VoiceModule>(*this);
    m_services.publish<Speech>(*m_speech);
    m_stage.setVoice([this](const QString& text) { speakAloud(text); }, [this] { m_speech->stop(); });
    m_busy.add(Busy::speaking, [this] { return m_speech->speaking(); });
    // Held down, it talks; the key exists only with this module.
    m_globalKeys.addGlobalKey({'l', QStringLiteral("Super+Alt+L"), VoiceActionIds::startPushToTalk,
                          VoiceActionIds::endPushToTalk, true});
    m_services.publish<VoiceInput>(m_input);
    m_services.publish<Dictation::Maker>(m_dictation);
    // Push-to-talk's run, or dictation's on the same recogniser.
    m_busy.add(Busy::listening, [this] { return m_push->active(); });
    m_actions.addAction(VoiceActionIds::startPushToTalk, [this](QAction*) { startTalking(); });
    m_actions.addAction(VoiceActionIds::endPushToTalk, [this](QAction*) { m_push->endPushToTalk(); });
}

void VoiceModule::startTalking()
{
    // Called for its effect: if no recogniser exists yet and the language has a model, one is made
    // and given to push-to-talk through listen(), which has to happen before the run starts.
    // Without a model the start still goes ahead.
    sharedListener();
    m_push->startPushToTalk();
}

void VoiceModule::launch()
{
    // The model takes most of a second to load: it loads ahead, off the main
    // thread and once the start has settled, so that the first press finds it
    // ready (until then a press loads it before the microphone opens). A
    // language picked later gets its model at once.
    m_launch.addLaunchStep(135, LaunchStep(), [this] {
        // The five seconds of kListenAheadMs count from this step, not from the start of the
        // program.
        m_basics.later(QStringLiteral("listenAhead"), kListenAheadMs, [this] { prepareListener(); });
        connect(&m_prefs.settings(), &Defaults::changed, this, [this](const QString& key) {
            if (key == QLatin1String(Lang::key))
                prepareListener();
        });
    });
    // The mouse held on the monster talks, as the held key does, from the
    // moment the monster is there, like its other callbacks.
    m_launch.addLaunchStep(LaunchSteps::after(FrameLaunchSteps::monsterWindow), Steps::monsterHold, [this] {
        // Fetched inside the step because the stage has a monster to give only after the
        // monsterWindow step. Without one, the hold is not connected.
        MonsterView* monster = m_stage.monster();
        if (!monster)
            return;
        monster->onHoldStart = guarded(this, [this] { startTalking(); });
        monster->onHoldEnd = guarded(this, [this] { m_push->endPushToTalk(); });
    });
}

// Without a model for the current language this changes nothing, and a recogniser made earlier
// stays. For example, a start in a language without a model leaves `m_listener` null; a later
// switch to a language with one arrives through the settings signal and creates it here.
void VoiceModule::prepareListener()
{
    if (!Recogniser::available(Lang::current()))
        return;
    if (m_listener) {
        m_listener->prepare();
        return;
    }
    // The language is passed as a function, not a value, so this one object can follow later
    // changes. It is never replaced, so the reference given to push-to-talk stays good while the
    // module lives.
    m_listener = std::make_unique<RecogniserSphinx>([] { return Lang::current(); }, m_hearing);
    m_push->listen(*m_listener);
}

RecogniserSphinx* VoiceModule::sharedListener()
{
    if (!m_listener)
        prepareListener();
    return m_listener.get();
}

// The services found are captured as plain pointers and may be null: without Care the care answer
// is empty, without Converting a conversion does nothing, and without Ask the chat engine counts
// as not ready.
void VoiceModule::link()
{
    Services& services = m_services;
    Care* care = services.find<Care>();
    Converting* converter = services.find<Converting>();
    Ask* ask = services.find<Ask>();
    m_chat = services.find<Chat>();
    if (ask)
        ask->speakWith([this](const QString& text) { speakAloud(text); }, [this] { m_speech->stop(); });
    // `ai` is read once, here, while `aiReady` reads the switch again at each call.
    m_dispatch = std::make_unique<VoiceDispatch>(VoiceDispatch::Hands{
        .happy = [this] { m_stage.react(Stage::Reaction::Happy); },
        .care = [this, care](const QString& sentence) -> std::optional<QString> {
            return care ? care->heard(sentence, m_basics.now()) : std::nullopt;
        },
        .count = [this](const QString& key) { m_basics.count(key); },
        .say = [this](const QString& text, double seconds) { m_stage.say(text, seconds); },
        .speak = [this](const QString& text) { speakAloud(text); },
        .hush =
            [this] {
                m_speech->stop();
                m_stage.bubble().hide();
            },
        .run = [this](const QString& action) { m_actions.run(action); },
        .invisible = [this] { return m_stage.invisible(); },
        .desktopItems = [this] { return desktopItems(); },
        .lastMeal = [this] { return lastMeal(); },
        .convert =
            [converter](const QStringList& files, const Converter::Target& target) {
                if (!converter)
                    return;
                QList<QUrl> urls;
                for (const QString& file : files)
                    urls.append(QUrl::fromLocalFile(file));
                converter->convert(urls, target);
            },
        .aiReady = [this, ask] { return ask && Brain::isReady(m_prefs.settings(), m_basics.ai()); },
        .askByVoice =
            [ask](const QString& sentence) {
                // `ask` is used unchecked, so `aiReady`, which is false without an Ask, must have
                // returned true first. The flag is set before the question so that it already
                // holds when asking begins.
                ask->replyByVoice = true;
                ask->ask(sentence);
            },
        .localReady = [] { return LocalBrain::available(); },
        .askLocal =
            [this](const QString& sentence, std::function<void(std::optional<QString>)> done) {
                LocalBrain::ask(sentence, Monster::name(m_prefs.settings()), L("Türkçe", "English"),
                                [done = std::move(done)](const std::optional<QString>& answer) { done(answer); });
            },
        .ai = m_basics.ai(),
    });
}

void VoiceModule::dispatch(const QString& phrase)
{
    if (m_dispatch)
        m_dispatch->dispatch(phrase);
}

void VoiceModule::speakAloud(const QString& text)
{
    m_speech->speak(text);
}

QStringList VoiceModule::desktopItems() const
{
    if (const ToolDoor* tools = m_services.find<ToolDoor>())
        return tools->desktopItems();
    QStringList out;
    // Used when no ToolDoor is published. Hidden entries are left out, as QDir lists them only
    // with QDir::Hidden.
    for (const QFileInfo& item : QDir(Paths::desktop()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        out.append(item.filePath());
    return out;
}

// The newest eating's files still in the belly, where they are now.
QStringList VoiceModule::lastMeal() const
{
    QStringList out;
    Store* store = m_services.find<Store>();
    if (!store)
        return out;
    // Takes the first "ye" entry it meets, so it depends on the history running from newest to
    // oldest.
    for (const Bite& bite : store->history()) {
        if (bite.kind != QLatin1String("ye"))
            continue;
        for (const EatenFile& file : store->remaining(bite))
            if (QFile::exists(file.location()))
                out.append(file.location());
        // Stops even if that eating gave no files. When the newest one's files are all gone and an
        // older one's remain, the result is empty, not the older files.
        break;
    }
    return out;
}
