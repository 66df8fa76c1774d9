/*
 * Keeps the list of AI connections and the id of the one in use, and writes both to the settings
 * together in save(), which also emits changed(). Activating a connection copies its fields into
 * the flat AIKeys settings, so the list and that copy have to be kept in step. At start the stored
 * list is loaded, then upgraded, then given the built-in connection. Work that touches the key
 * store is queued on keyQueue(), and its result comes back to the main thread before the list is
 * changed.
 */
#include "ai/Connections.h"

#include "ai/AIKeys.h"
#include "ai/AIServer.h"
#include "ai/AIText.h"
#include "ai/Brain.h"
#include "ai/Keychain.h"
#include "base/Lang.h"
#include "belly/BellyTime.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/SerialQueue.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace {

// The kind words are written to the provider setting by activate() and compared with it in
// migrate() and enforceLock(), so changing one would cut off settings that are already saved.
const QString kZumbak = QStringLiteral("zumbak");
const QString kClaude = QStringLiteral("claude");
const QString kCompatible = QStringLiteral("uyumlu");
const QString kUnknown = QStringLiteral("bilinmiyor");
const QString kOldHaiku = QStringLiteral("claude-haiku-4-5");
const QString kHaiku = QStringLiteral("claude-haiku-5-5");


AIConnection builtIn()
{
    AIConnection c;
    c.name = QStringLiteral("Nomlet AI");
    c.kind = kZumbak;
    c.model = kHaiku;
    return c;
}

// The older model's connections move to the newer one and must be tried again.
bool upgradeModels(QList<AIConnection>& list, bool claudeOnly)
{
    bool changed = false;
    for (AIConnection& c : list) {
        // Matching by prefix also catches longer names that begin with the older model's, such as
        // one with a suffix. All of them become the same plain newer name.
        if ((claudeOnly && c.kind != kClaude) || !c.model.startsWith(kOldHaiku))
            continue;
        c.model = kHaiku;
        c.status = kUnknown;
        c.detail.clear();
        changed = true;
    }
    return changed;
}

} // namespace

QString Connections::setting(const Setting<QString>& text) const
{
    return text.read(settings());
}

// A one-time upgrade: true the first time, with its flag set before the
// work, so that an interrupted upgrade is not repeated.
bool Connections::firstTime(const Setting<bool>& flag)
{
    if (flag.read(settings()))
        return false;
    flag.write(settings(), true);
    return true;
}

// The queue is created on first use and deliberately has no destructor run at exit, because the
// pointer is never deleted. Saves and removals of keys share it.
SerialQueue& Connections::keyQueue()
{
    static SerialQueue* queue = new SerialQueue(QStringLiteral("nomlet.anahtarlar"));
    return *queue;
}

// The order matters: the list is loaded before the upgrades change it, and the built-in connection
// comes last, because addBuiltIn() looks at which connection is active and what its status is.
Connections::Connections(Setup setup, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    Q_ASSERT(m_setup.settings);
    if (m_setup.messagesEndpoint.isEmpty())
        m_setup.messagesEndpoint = Brain::defaultMessagesEndpoint();
    load();
    m_activeID = setting(activeSetting);

    if (std::any_of(m_list.begin(), m_list.end(), [](const AIConnection& c) { return c.name == "Zumbak AI"; })) {
        for (AIConnection& c : m_list)
            if (c.name == QLatin1String("Zumbak AI"))
                c.name = QStringLiteral("Nomlet AI");
        save();
    }
    // The first pass covers the "claude" kind alone. The second has its own flag, so it also runs
    // where the first is already done; it covers every kind and the flat model setting too.
    if (firstTime(haikuMoved) && upgradeModels(m_list, true))
        save();
    if (firstTime(haikuMoved2)) {
        if (setting(AIKeys::claudeModel).startsWith(kOldHaiku))
            AIKeys::claudeModel.write(settings(), kHaiku);
        if (upgradeModels(m_list, false))
            save();
    }
    // The older keys are read only where the AI is used, and off the main
    // thread: a locked keyring waits there for the user, not the launch.
    if (m_setup.ai && firstTime(keysMoved)) {
        m_migrating = true;
        auto landed = guarded(this, [this](bool claudeKey) {
            // A keyring the user left locked is no failed upgrade: the
            // older key is looked for again at the next start.
            if (Keychain::lockedOut())
                keysMoved.write(settings(), false);
            // The old keys become connections before addBuiltIn() runs; otherwise it would find
            // nothing active and put the built-in one in use, and enforceLock() would miss the
            // connections added afterwards.
            migrate(claudeKey);
            addBuiltIn();
            m_migrating = false;
            emit changed();
        });
        // Just a yes or no about the key crosses to the main thread; the key itself stays behind.
        keyQueue().async([landed] {
            const bool claudeKey = Keychain::load(Keychain::claude).has_value();
            onMain([landed, claudeKey] { landed(claudeKey); });
        });
        // The constructor returns with migrating() true, and addBuiltIn() is left to the callback
        // above.
        return;
    }
    addBuiltIn();
}

void Connections::addBuiltIn()
{
    // The flag makes this happen once, so a built-in connection that the user later removes is not
    // added again at the next start by this branch.
    if (AIServer::available() && !builtInAdded.read(settings())) {
        builtInAdded.write(settings(), true);
        const AIConnection c = builtIn();
        m_list.prepend(c);
        save();
        // The built-in connection takes over when nothing is in use or when the one in use last
        // failed; a connection that works, or is untested, stays.
        const std::optional<AIConnection> current = active();
        if (!current || current->status == QLatin1String("hata"))
            activate(c);
    }
    if (AIServer::locked())
        enforceLock();
}

Connections::~Connections() = default;

void Connections::load()
{
    const QJsonValue stored = listSetting.read(settings());
    if (stored.isUndefined() || stored.isNull())
        return;
    // A stored value that is no list leaves `m_list` empty and is kept whole, so that save() can
    // back it up before writing over it.
    if (!stored.isArray()) {
        m_unreadable = stored;
        return;
    }
    // One connection that cannot be read costs only itself; the stored list
    // is kept aside before anything overwrites it.
    for (const QJsonValue& element : stored.toArray()) {
        if (std::optional<AIConnection> c = AIConnection::fromJson(element))
            m_list.append(*c);
        else
            m_unreadable = stored;
    }
}

// The id is looked up on each call, so the result is empty when the active connection is not
// listed. It is a copy: changing it does not change the list.
std::optional<AIConnection> Connections::active() const
{
    return find(m_activeID);
}

std::optional<AIConnection> Connections::find(const QString& id) const
{
    for (const AIConnection& c : m_list)
        if (c.id == id)
            return c;
    return std::nullopt;
}

// Shifts Unix milliseconds to the store's epoch and turns them into seconds: a clock at
// kEpochOffsetMs + 1500 gives 1.5.
double Connections::now() const
{
    const qint64 ms = m_setup.nowMs ? m_setup.nowMs() : QDateTime::currentMSecsSinceEpoch();
    return double(ms - BellyTime::kEpochOffsetMs) / 1000.0;
}

// Builds up to two connections from the flat settings of older versions: one when the Claude key
// exists, one when an address was set. Each names the account its key already sits under, so no
// key has to be moved.
void Connections::migrate(bool claudeKey)
{
    if (claudeKey) {
        AIConnection c;
        c.name = QStringLiteral("Claude");
        c.kind = kClaude;
        const QString model = setting(AIKeys::claudeModel);
        c.model = model.isEmpty() ? kHaiku : model;
        c.workspace = setting(AIKeys::workspace);
        c.keyAccount = Keychain::claude;
        m_list.append(c);
    }
    const QString address = AIText::trimBlanks(setting(AIKeys::address));
    if (!address.isEmpty()) {
        // The address decides just the display name, and the first match wins; the kind is the
        // same for all of them.
        const QString low = address.toLower();
        AIConnection c;
        c.name = low.contains(QLatin1String("generativelanguage")) ? QStringLiteral("Gemini")
                 : low.contains(QLatin1String("openai.com"))       ? QStringLiteral("OpenAI")
                 : low.contains(QLatin1String("openrouter"))       ? QStringLiteral("OpenRouter")
                 : low.contains(QLatin1String("groq"))             ? QStringLiteral("Groq")
                 : low.contains(QLatin1String("localhost"))        ? QStringLiteral("Ollama")
                                                                   : L("Yapay zekâ", "AI");
        c.kind = kCompatible;
        c.address = address;
        c.model = setting(AIKeys::model);
        c.keyAccount = Keychain::other;
        m_list.append(c);
    }
    const QString provider = setting(AIKeys::provider);
    // `chosen` points into `m_list`, which stays valid because nothing is added to the list
    // between here and its last use. Without a connection of the stored provider's kind, the first
    // one is taken.
    const AIConnection* chosen = nullptr;
    for (const AIConnection& c : m_list) {
        if (c.kind == provider) {
            chosen = &c;
            break;
        }
    }
    if (!chosen && !m_list.isEmpty())
        chosen = &m_list.first();
    // A connection the user chose while the key store was still being read
    // stays the one in use.
    if (chosen && !active()) {
        m_activeID = chosen->id;
        AIKeys::keyAccount.write(settings(), chosen->account());
    }
    save();
}

// Run at each start while the lock holds: drops every other kind, and puts the built-in connection
// back if none is left, so `m_list.first()` below has something to return.
void Connections::enforceLock()
{
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(), [](const AIConnection& c) { return c.kind != kZumbak; }),
                 m_list.end());
    if (m_list.isEmpty())
        m_list.append(builtIn());
    const std::optional<AIConnection> current = active();
    // The provider setting is checked as well as the id, since the two are stored apart and the id
    // can be right while the flat copy still names another provider.
    if (current && current->kind == kZumbak && setting(AIKeys::provider) == kZumbak) {
        save();
        return;
    }
    activate(m_list.first());
    save();
}

void Connections::activate(const AIConnection& c)
{
    Defaults& s = settings();
    AIKeys::provider.write(s, c.kind);
    AIKeys::keyAccount.write(s, c.account());
    // Each branch writes its own pair of settings and leaves the other pair as it was. The
    // workspace is emptied for the built-in kind, so that one from an earlier Claude connection
    // does not linger.
    if (c.kind == kCompatible) {
        AIKeys::address.write(s, c.address);
        AIKeys::model.write(s, c.model);
    } else {
        AIKeys::claudeModel.write(s, c.model);
        AIKeys::workspace.write(s, c.kind == kClaude ? c.workspace : QString());
    }
    // Set before save(), which stores the id and tells listeners.
    m_activeID = c.id;
    // A provider that refused the web search may take it again.
    Brain::searchDisabled = false;
    save();
}

QString Connections::noKeyringText()
{
    return L("Anahtar kaydedilemedi: çalışan bir anahtarlık servisi (Secret Service) yok. Debian'da gnome-keyring "
             "paketini kur ya da KeePassXC'de Secret Service desteğini aç, sonra yeniden dene.",
             "Couldn't save the key: no keyring service (Secret Service) is running. On Debian, install the "
             "gnome-keyring package or turn on KeePassXC's Secret Service integration, then try again.");
}

void Connections::upsert(const AIConnection& c, const QString& key, std::function<void(Saved)> done)
{
    if (AIServer::locked() && c.kind != kZumbak) {
        if (done)
            done(Saved::refused);
        return;
    }
    // Without a new key there is nothing to wait for, so the connection is stored and `done`
    // called before upsert() returns. A key given for the built-in kind is ignored.
    if (key.isEmpty() || c.kind == kZumbak) {
        store(c);
        if (done)
            done(Saved::stored);
        return;
    }
    // The Secret Service may wait for the user to unlock it: never on the
    // main thread.
    const QString account = c.account();
    // The connection enters the list after its key was saved, so a failed save leaves the list as
    // it was.
    auto landed = guarded(this, [this, c, done](Saved saved) {
        if (saved == Saved::stored)
            store(c);
        if (done)
            done(saved);
    });
    keyQueue().async([key, account, landed] {
        const bool ok = Keychain::save(key, account);
        // The service is asked about just after a failed save, to tell the two failures apart:
        // running gives keyNotSaved, not running gives noKeyring.
        const Saved saved = ok ? Saved::stored : Keychain::serviceRuns() ? Saved::keyNotSaved : Saved::noKeyring;
        onMain([landed, saved] { landed(saved); });
    });
}

// Matches by id: an edited connection keeps its place, a new one goes to the end. The flat
// settings are not touched here; activate() writes those.
void Connections::store(const AIConnection& c)
{
    auto it = std::find_if(m_list.begin(), m_list.end(), [&](const AIConnection& listed) { return listed.id == c.id; });
    if (it != m_list.end())
        *it = c;
    else
        m_list.append(c);
    save();
}

void Connections::remove(const AIConnection& c)
{
    if (AIServer::locked() && c.kind == kZumbak)
        return;
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(), [&](const AIConnection& listed) { return listed.id == c.id; }),
                 m_list.end());
    const QString account = c.account();
    // Checked after the erase, so the connection being removed does not count as a user of its own
    // key. If two connections share an account, removing the first keeps the key and removing the
    // second deletes it.
    const bool shared =
        std::any_of(m_list.begin(), m_list.end(), [&](const AIConnection& listed) { return listed.account() == account; });
    if (c.kind != kZumbak && !shared)
        keyQueue().async([account] { Keychain::remove(account); });
    if (m_activeID != c.id) {
        save();
        return;
    }
    const auto working =
        std::find_if(m_list.begin(), m_list.end(), [](const AIConnection& listed) { return listed.status == "calisiyor"; });
    // With no connection left there is nothing to activate, so the flat settings are emptied by
    // hand; otherwise the removed address and model would stay in use.
    if (m_list.isEmpty()) {
        Defaults& s = settings();
        AIKeys::provider.write(s, kCompatible);
        AIKeys::keyAccount.write(s, QStringLiteral("yok"));
        AIKeys::address.write(s, QString());
        AIKeys::model.write(s, QString());
        m_activeID.clear();
        save();
        return;
    }
    // A connection whose last probe succeeded is preferred; failing that, the first in the list.
    activate(working != m_list.end() ? *working : m_list.first());
    save();
}

void Connections::save()
{
    // The backup must be written before the list below replaces the stored value. It is then
    // cleared, so later saves leave the backup alone.
    if (m_unreadable) {
        backupSetting.write(settings(), *m_unreadable);
        m_unreadable.reset();
    }
    QJsonArray stored;
    for (const AIConnection& c : m_list)
        stored.append(c.toJson());
    listSetting.write(settings(), stored);
    activeSetting.write(settings(), m_activeID);
    emit changed();
}
