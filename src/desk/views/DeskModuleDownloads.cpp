// Downloads: each finished download announced, and the old ones offered
// for eating.

#include "desk/views/DeskModule.h"

#include "desk/AiFileNames.h"
#include "desk/DeskKeys.h"
#include "desk/DownloadsWatch.h"
#include "base/Formats.h"
#include "base/Lang.h"
#include "base/Plural.h"
#include "belly/BellyTime.h"
#include "belly/Feeding.h"
#include "belly/Store.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"

#include <QHash>
#include <QThreadPool>

// Connects the watch to announceDownload() and starts it if the switch is on.
void DeskModule::launchDownloadsWatch()
{
    // Assigned whether or not the switch is on: startDownloadsWatch() sets no handler itself, so a
    // start at a later time relies on this one.
    m_downloads->onArrived = guarded(this, [this](const QString& path) { announceDownload(path); });
    if (m_prefs.get(DeskKeys::downloads))
        startDownloadsWatch();
}

void DeskModule::startDownloadsWatch()
{
    m_downloads->start(Paths::downloads());
}

// Takes one of two forms. With the AI ready it is an offer whose callback leads to
// handOverDownload(); otherwise it is a passing remark that asks for nothing. The monster wakes
// and looks surprised in both cases.
void DeskModule::announceDownload(const QString& path)
{
    // A name passed over now stays known: it is never announced later.
    if (m_busy.is(Busy::demo) || (ai() && ai()->busy()))
        return;
    if (MonsterView* monster = m_stage.monster()) {
        monster->wake();
        monster->showMood(MonsterView::Mood::Surprised, 1.6);
    }
    const QString name = Paths::lastComponent(path);
    if (aiReady()) {
        // An offer, not a remark: shown whatever the speech setting says.
        m_stage.say(L("İndirilenler'e \\(name) geldi. Bakıp yerine koyayım mı?",
                      "\\(name) landed in Downloads. Want me to put it away?", {name}),
                    14, guarded(this, [this, path] { handOverDownload(path); }));
        return;
    }
    m_stage.quip({L("İndirilenler'e yeni dosya geldi: \\(name)", "New file in Downloads: \\(name)", {name})}, 1.0, 6.0);
}

void DeskModule::handOverDownload(const QString& path)
{
    // Looked up again, because the offer may be taken up well after it was made; without a chat
    // the request is simply dropped.
    if (DeskAI* chat = ai())
        chat->ask(DownloadsWatch::handOverRequest(AiFileNames::place(path, m_services.get<Privacy>())),
                  L("İndirilenler'e gelen dosya: ", "new download: ") + Paths::lastComponent(path));
}

// Returns before anything is known: the folder is listed on the global thread pool, and onMain()
// brings the result back to sweepListed(), which touches preferences and the stage.
void DeskModule::offerDownloadsSweep(bool automatic)
{
    const QString folder = Paths::downloads();
    // Folder and time are read before the task starts and copied into it, so the worker does not
    // reach into m_basics from its own thread.
    const QDateTime now = m_basics.now();
    const auto listed = guarded(this, [this, automatic](const QList<DownloadsSweep::Candidate>& candidates) {
        sweepListed(candidates, automatic);
    });
    const Privacy& shield = m_services.get<Privacy>();
    QThreadPool::globalInstance()->start([folder, now, listed, &shield] {
        // Private-looking and temporary files are never offered.
        const QList<DownloadsSweep::Candidate> candidates = DownloadsSweep::candidates(folder, now, [&shield](const QString& p) {
            return shield.hiddenByName(p) || Store::isTemporary(p);
        });
        onMain([listed, candidates] { listed(candidates); });
    });
}

// Adds up the sizes, lets worthAsking() judge count, total and the kind of sweep, and then asks.
// Nothing is eaten before the answer; the candidates are copied into the callback because the list
// passed in may be gone by then.
void DeskModule::sweepListed(const QList<DownloadsSweep::Candidate>& candidates, bool automatic)
{
    // Every sweep counts for the weekly reminder, whatever comes of it.
    m_prefs.set(DeskKeys::sweepLast, BellyTime::fromDate(m_basics.now()));
    qint64 total = 0;
    for (const DownloadsSweep::Candidate& c : candidates)
        total += c.bytes;
    if (!DownloadsSweep::worthAsking(candidates.size(), total, automatic)) {
        // A sweep the user asked for gets a reply even when there is nothing worth offering; the
        // reminder just ends.
        if (!automatic) {
            const QString clean = L("İndirilenler zaten temiz görünüyor. ✨", "Downloads already looks clean. ✨");
            m_stage.sayAloud(clean, 4);
        }
        return;
    }
    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    // The values fill the placeholders in order: three files of 2 MB each give "3" for the first
    // and the text for 6 MB for the second.
    const QStringList values{QString::number(candidates.size()), bytesText(total)};
    m_stage.ask(Plural::pick(candidates.size(),
                             L("İndirilenler'de \\(n) eski dosya var (\\(size)). Karnıma alayım mı? İstediğin an geri "
                               "veririm.",
                               "\\(n) old file in Downloads (\\(size)). Want me to eat it? I'll give it back anytime.",
                               values),
                             L("İndirilenler'de \\(n) eski dosya var (\\(size)). Karnıma alayım mı? İstediğin an geri "
                               "veririm.",
                               "\\(n) old files in Downloads (\\(size)). Want me to eat them? I'll give them back "
                               "anytime.",
                               values)),
                {Plural::pick(candidates.size(), L("Ye", "Eat it"), L("Ye", "Eat them")), L("Şimdi değil", "Not now")},
                guarded(this, [this, candidates](std::optional<int> choice) {
                    // The choice is an index into the two answers above: 0 eats, 1 declines. An
                    // empty optional is unequal to 0 too, so a question that ends without an
                    // answer eats nothing.
                    if (choice != 0)
                        return;
                    if (MonsterView* monster = m_stage.monster())
                        monster->gulp();
                    m_stage.play("Pop");
                    QStringList paths;
                    // Kept by path, because the store answers with its own records; they are
                    // matched to the listing by path, not by position.
                    QHash<QString, qint64> sizes;
                    for (const DownloadsSweep::Candidate& c : candidates) {
                        paths << c.path;
                        sizes.insert(c.path, c.bytes);
                    }
                    m_belly.store().eat(paths, guarded(this, [this, sizes](const QList<EatenFile>& eaten) {
                        // Only what moved into the belly left Downloads.
                        qint64 freed = 0;
                        // With files of 10, 20 and 30 MB of which only the first two have a stored
                        // path, 30 MB is reported as freed. A path that is not in the table adds
                        // 0.
                        for (const EatenFile& f : eaten)
                            if (f.storedPath)
                                freed += sizes.value(f.path);
                        const QStringList values{QString::number(eaten.size()), bytesText(freed)};
                        m_stage.quip({Plural::pick(eaten.size(),
                                                   L("\\(k) dosya yedim, \\(size) yer açıldı. 😋",
                                                     "Ate \\(k) file, freed \\(size). 😋", values),
                                                   L("\\(k) dosya yedim, \\(size) yer açıldı. 😋",
                                                     "Ate \\(k) files, freed \\(size). 😋", values))},
                                     1.0, 5.0);
                    }));
                }));
}
