/*
 * Holds what the chat panel shows and edits: the answer and its state, the attached files and the
 * list of modes. Changes go through setters, which tell the listeners, and the modes are also
 * written to the settings on each change. At start the stored modes are loaded, the ones offered a
 * single time are added, and the names and prompts of built-in ones are put into the current
 * language. Pasted pictures become files first, so that they take the same road as attached ones.
 */
#include "chat/Chat.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/FreeName.h"
#include "platform/Paths.h"
#include "privacy/ImageLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

// The id ties a stored mode to its row, so it must stay as it is while names and prompts may
// change. A row added here reaches nobody by itself: it also needs a place in the defaults of
// `loadModes` or a call to `addOnce`.
const std::array<Chat::Builtin, 7>& Chat::builtins()
{
    static const std::array<Builtin, 7> table{{
        {"report", "Ekran görüntüsü raporu", "Screenshot report",
         "Son çektiğim ekran görüntülerine bak. Ne gösterdiklerini anlatan bir rapor hazırla, görselleri de içine "
         "koy ve tarayıcıda aç.",
         "Look at my latest screenshots. Prepare a report on what they show, include the images and open it in the "
         "browser."},
        {"marketing", "Pazarlama planı", "Marketing plan",
         "Son çektiğim ekran görüntülerine bak ve oradaki ürün için kısa bir pazarlama planı hazırlayıp rapor olarak "
         "aç: hedef kitle, ana mesaj, kanallar ve ilk iki haftanın takvimi.",
         "Look at my latest screenshots and open a short marketing plan for the product in them as a report: "
         "audience, key message, channels and a calendar for the first two weeks."},
        {"adscript", "Reklam videosu senaryosu", "Ad video script",
         "Son çektiğim ekran görüntülerine bak ve oradaki ürün için 30 saniyelik bir reklam videosunun senaryosunu "
         "hazırlayıp rapor olarak aç: sahne sahne görüntü, ekrandaki yazı ve seslendirme metni.",
         "Look at my latest screenshots and open a 30-second ad video script for the product in them as a report: "
         "shot by shot visuals, on-screen text and voice-over."},
        {"finance", "Finans özeti", "Finance summary",
         "Bugünün önemli piyasa ve ekonomi haberlerini özetle. Sonra izleme listemdeki her şirket için son günlerde "
         "ne olduğunu ayrı ayrı anlat. İzleme listem boşsa genel özeti ver ve hangi şirketleri takip etmek "
         "istediğimi sor.",
         "Summarize today's key market and economy news. Then cover what happened lately for each company on my "
         "watchlist. If my watchlist is empty, give the general summary and ask which companies I want to follow."},
        {"tidy", "Masaüstünü topla", "Tidy desktop", "Masaüstündeki her şeyi ye ve kaç dosya yediğini söyle.",
         "Eat everything on the desktop and tell me how many files you ate."},
        {"claude", "Claude'da aç", "Open in Claude",
         "Son çektiğim ekran görüntülerini Claude'da aç. İstek olarak şunu yaz: Bu ekran görüntülerine bak ve ne "
         "gösterdiklerini anlatan, düzenli bir rapor hazırla.",
         "Open my latest screenshots in Claude. Write this as the request: Look at these screenshots and prepare a "
         "tidy report on what they show."},
        {"smarttidy", "Akıllı düzenle", "Smart tidy",
         "Masaüstüme bak ve akıllıca düzenle: neyi hangi klasöre koyacağını, neyi karnına alacağını ve neye "
         "dokunmayacağını önce bana kısa bir plan olarak söyle. Ben onaylayınca uygula.",
         "Look at my desktop and tidy it smartly: first tell me a short plan of what goes into which folder, what "
         "you'll eat and what you won't touch. Apply it once I approve."},
    }};
    return table;
}

// `m_ready` reads `m_setup` because `setup` has been moved from by then; `m_setup` must therefore
// stay declared before it. The modes are loaded before the body runs, as both `addOnce` and
// `localizeModes` work on them.
Chat::Chat(Defaults& settings, Setup setup, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_setup(std::move(setup))
    , m_ready(m_setup.ready)
    , m_modes(loadModes(settings))
{
    // While the app is absent the flag stays unset, so the mode can still be offered at a later
    // start.
    if (m_setup.outsideChatInstalled)
        addOnce(outsideChatOffered, QStringLiteral("claude"));
    addOnce(smartTidyOffered, QStringLiteral("smarttidy"));
    // Last, so that it covers the loaded modes as well as the added ones.
    localizeModes();
}

// ---- published state ----------------------------------------------------

void Chat::setAnswer(const QString& text) { publish(m_answer, text); }
void Chat::setBusy(bool busy) { publish(m_busy, busy); }
void Chat::setStatus(const QString& text) { publish(m_status, text); }
void Chat::setReady(bool ready) { publish(m_ready, ready); }
void Chat::setSteps(const QStringList& steps) { publish(m_steps, steps); }

void Chat::setAttachments(const QList<QUrl>& files)
{
    // The same list again raises no signal.
    if (m_attachments == files)
        return;
    m_attachments = files;
    emit attachmentsChanged();
}

void Chat::setDraft(const std::optional<QString>& text) { publish(m_draft, text); }
void Chat::setTyped(const QString& text) { publish(m_typed, text); }
void Chat::setDemoMode(bool on) { publish(m_demoMode, on); }
void Chat::setShowAdd(bool on) { publish(m_showAdd, on); }

void Chat::setModes(const QList<Mode>& modes)
{
    m_modes = modes;
    // Stored before the signal, so a listener that reads the settings finds the new list.
    storeModes();
    emit modesChanged();
}

void Chat::storeModes() const
{
    QJsonArray list;
    for (const Mode& mode : m_modes)
        list.append(mode.toJson());
    modesSetting.write(m_settings, list);
}

// ---- attachments ----------------------------------------------------------

void Chat::attach(const QList<QUrl>& files)
{
    // Built on a copy and set once at the end: dropping ten files gives one change signal, not
    // ten.
    QList<QUrl> list = m_attachments;
    for (const QUrl& url : files) {
        if (!url.isLocalFile())
            continue;
        // One spelling per file, so `/a/b/../c.txt` and `/a/c.txt` count as the same attachment.
        // Symbolic links are not resolved.
        const QUrl file = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath()));
        // Duplicates and whatever comes after the list is full are left out silently; the files
        // before them stay.
        if (list.contains(file) || list.size() >= maxAttachments)
            continue;
        list.append(file);
    }
    setAttachments(list);
}

void Chat::attachImage(const QByteArray& data)
{
    // The data is decoded and written anew as PNG, whatever format it came in. Data that is no
    // picture attaches nothing.
    const QImage image = ImageLoader::fromData(data);
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        return;
    const QString folder = m_setup.attachmentsFolder;
    Paths::makePrivateDir(folder);
    const QDateTime now = m_setup.now ? m_setup.now() : QDateTime::currentDateTime();
    // The number at the end is the place the picture would take: with two files on the list it is
    // 3. It keeps pictures pasted within the same second apart.
    const QString stem = L("Eklenen görsel ", "Attached image ") + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"))
                         + '-' + QString::number(m_attachments.size() + 1);
    // A name already taken (a picture pasted in the same second after the
    // first was taken off the list) gets the next free one, never overwrites.
    const Result<QString> made = FreeName::create(folder, stem, QStringLiteral(".png"), png, 0600);
    // Without a file there is no path to attach, so the list stays as it was.
    if (!made.ok())
        return;
    attach({QUrl::fromLocalFile(made.value())});
}

// ---- modes -----------------------------------------------------------------

void Chat::addMode(const QString& name, const QString& prompt)
{
    // A name already in use, in any letter case, is replaced rather than doubled. Listeners hear
    // two changes: the list without the old mode, then the list with the new one at its end.
    QList<Mode> list = m_modes;
    list.removeIf([&](const Mode& m) { return m.name.compare(name, Qt::CaseInsensitive) == 0; });
    setModes(list);
    list.append(Mode{Mode::freshID(), name, prompt, std::nullopt});
    setModes(list);
}

void Chat::remove(const Mode& mode)
{
    QList<Mode> list = m_modes;
    // Goes by id, so another mode with the same name stays.
    list.removeIf([&](const Mode& m) { return m.id == mode.id; });
    setModes(list);
}

std::optional<Mode> Chat::builtinMode(const QString& id)
{
    for (const Builtin& row : builtins()) {
        if (id != QLatin1String(row.id))
            continue;
        // The id of the mode is new on each call, so two results for the same row are different
        // modes; what they share is `builtin`.
        return Mode{Mode::freshID(), L(QString::fromUtf8(row.turkishName), QString::fromUtf8(row.englishName)),
                    L(QString::fromUtf8(row.turkishPrompt), QString::fromUtf8(row.englishPrompt)), id};
    }
    return std::nullopt;
}

QList<Mode> Chat::loadModes(const Defaults& settings)
{
    // A stored list counts even when it is empty: someone who removed every mode does not get the
    // defaults back.
    if (const std::optional<QJsonArray> stored = modesSetting.find(settings)) {
        QList<Mode> list;
        bool whole = true;
        for (const QJsonValue& value : *stored) {
            const std::optional<Mode> mode = Mode::fromJson(value);
            if (!mode) {
                // One entry that cannot be read sets the whole stored list aside, and the defaults
                // are used instead of a partial list.
                whole = false;
                break;
            }
            list.append(*mode);
        }
        if (whole)
            return list;
    }
    QList<Mode> defaults;
    // The result is used without a test, so each of these ids must have its row in `builtins`.
    for (const char* id : {"report", "marketing", "adscript", "finance", "tidy"})
        defaults.append(*builtinMode(QLatin1String(id)));
    return defaults;
}

// Offers a built-in mode a single time. The flag remembers the offer, not the mode, so one the
// user has removed does not return at the next start.
void Chat::addOnce(const Setting<bool>& flag, const QString& id)
{
    if (flag.read(m_settings))
        return;
    // An unknown id leaves the flag unset.
    const std::optional<Mode> mode = builtinMode(id);
    if (!mode)
        return;
    flag.write(m_settings, true);
    // The name is compared too, because a stored mode may carry no built-in id; `localizeModes`
    // fills that in only afterwards.
    const bool present = std::any_of(m_modes.begin(), m_modes.end(), [&](const Mode& m) {
        return m.builtin == id || m.name == mode->name;
    });
    if (!present)
        setModes(m_modes + QList<Mode>{*mode});
    storeModes();
}

// Modes are first matched to their rows, by id or, without one, by their name in either language;
// then name and prompt are taken from the row. The automatic mode is stored by name, so it has to
// follow: "Masaüstünü topla" there becomes "Tidy desktop" together with its mode when the language
// is English.
void Chat::localizeModes()
{
    const QString storedAuto = DeskKeys::autoMode.read(m_settings);
    QString autoName = storedAuto;
    QList<Mode> list = m_modes;
    for (Mode& mode : list) {
        if (!mode.builtin) {
            for (const Builtin& row : builtins()) {
                const QString tr = QString::fromUtf8(row.turkishName);
                const QString en = QString::fromUtf8(row.englishName);
                if (mode.name == tr || mode.name == en || mode.name == L(tr, en)) {
                    mode.builtin = QString::fromLatin1(row.id);
                    break;
                }
            }
        }
        if (!mode.builtin)
            continue;
        for (const Builtin& row : builtins()) {
            if (*mode.builtin != QLatin1String(row.id))
                continue;
            const QString name = L(QString::fromUtf8(row.turkishName), QString::fromUtf8(row.englishName));
            const QString prompt = L(QString::fromUtf8(row.turkishPrompt), QString::fromUtf8(row.englishPrompt));
            // Must come before the name is overwritten, or the old name could no longer be
            // matched.
            if (mode.name == autoName)
                autoName = name;
            mode.name = name;
            // The table's text replaces whatever was stored, so a changed prompt reaches the modes
            // people already have.
            mode.prompt = prompt;
            break;
        }
    }
    // When the language and the table are unchanged, nothing is written and no signal goes out.
    if (list != m_modes) {
        setModes(list);
        storeModes();
    }
    if (storedAuto != autoName)
        DeskKeys::autoMode.write(m_settings, autoName);
}

bool Chat::outsideChatInstalled(const QStringList& applicationDirs)
{
    for (const QString& dir : applicationDirs) {
        for (const QString& file : QDir(dir).entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            // Takes off the 8 characters of `.desktop`.
            const QString id = file.chopped(8).toLower();
            for (const QString& app : {QStringLiteral("claude"), QStringLiteral("claude-desktop")}) {
                // Matches the bare name or the last part of a reverse-domain id: `claude` and
                // `com.example.claude` fit, `myclaude` does not, because the dot is required.
                if (id == app || id.endsWith('.' + app))
                    return true;
            }
        }
    }
    return false;
}
