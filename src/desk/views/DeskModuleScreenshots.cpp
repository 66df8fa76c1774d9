// Fresh screenshots: eaten, offered as one PDF after a burst, and, with
// the AI, named or handed to a saved mode.

#include "desk/views/DeskModule.h"

#include "convert/Converting.h"

#include "desk/AiFileNames.h"
#include "desk/DeskKeys.h"
#include "desk/ScreenshotFollowUps.h"
#include "desk/ScreenshotWatcher.h"
#include "base/Features.h"
#include "base/Lang.h"
#include "belly/Feeding.h"
#include "belly/Store.h"
#include "frame/Busy.h"
#include "frame/LaunchDefaults.h"
#include "frame/Services.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/FreeName.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "privacy/Privacy.h"

#include <QFileInfo>
#include <QUrl>

void DeskModule::launchScreenshots()
{
    // Both handlers are set before start(), so a find or a refusal during the start itself is not
    // lost, and they are set even when the switch is off.
    m_screenshots->onFound = guarded(this, [this](const QStringList& paths) { foundScreenshots(paths); });
    m_screenshots->onAccessDenied = guarded(this, [this](const QString& folder) { screenshotsDenied(folder); });
    if (m_prefs.get(DeskKeys::screenshots))
        m_screenshots->start();
}

// Eating at 0.3 s, names at 2.5 s and the PDF offer at 3.5 s: the later
// steps find the screenshots in the belly.
void DeskModule::foundScreenshots(const QStringList& paths)
{
    if (MonsterView* monster = m_stage.monster())
        monster->openMouthBriefly();
    // The paths are copied into each delayed step, because the caller's list may no longer exist
    // when the step runs.
    m_basics.later("screenshotFeed", 300, [this, paths] {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        m_belly.feed(urls, true);
    });
    // Places, not bare names, make a burst: its PDF takes exactly these files.
    if (const std::optional<QStringList> burst = m_burst.add(paths, m_basics.now()))
        m_basics.later("screenshotPDF", 3500, [this, shots = *burst] { offerScreenshotPDF(shots); });
    // Set up for every batch, burst or not; whether naming is wanted and possible is decided when
    // autoName() runs.
    m_basics.later("screenshotNames", 2500, [this, paths] { autoName(paths); });
    scheduleAutoMode(paths);
}

void DeskModule::screenshotsDenied(const QString& folder)
{
    // Permissions on Linux belong to the user, not to the program: the way
    // out is the folder's own permissions.
    const QString name = Paths::lastComponent(folder);
    Prompter::Alert alert;
    alert.message = L("Zumbak ekran görüntülerini göremiyor", "The monster can't see your screenshots");
    alert.informative = L("\\(folder) klasörünü okuma izni yok. Dosya yöneticisinde klasörün Özellikler > İzinler "
                          "bölümünden kendine okuma izni ver, sonra zumbakı yeniden başlat.",
                          "No permission to read \\(folder). In your file manager, give yourself read access under "
                          "the folder's Properties > Permissions, then restart the monster.",
                          {name});
    alert.buttons = {L("Tamam", "OK")};
    m_basics.prompter().alert(alert);
}

// Narrows the burst to files the belly's records hold, and asks only if at least two are left and
// the converter offers a PDF for them.
void DeskModule::offerScreenshotPDF(const QStringList& shots)
{
    // The offer is dropped, not postponed: a question already on screen, a focus session or a
    // missing converter ends it for this burst.
    if (m_stage.askShown() || m_busy.is(Busy::focus) || !m_converter)
        return;
    const QStringList files = ScreenshotFollowUps::pdfSources(m_belly.store().files(), shots);
    // Counted after the lookup, not from the burst: if only one of three screenshots is still
    // found, 1 < 2 and no question appears.
    if (files.size() < 2)
        return;
    const QList<Converter::Target> targets = Converter::targets(files);
    // The end check below must come before the question, whose callback copies the target out of
    // this iterator. A copy is needed because the list of targets is gone by the time the user
    // answers.
    const auto pdf = std::find_if(targets.begin(), targets.end(), [](const Converter::Target& t) { return t.ext == "pdf"; });
    if (pdf == targets.end())
        return;
    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    const QString n = QString::number(files.size());
    m_stage.ask(L("\\(n) ekran görüntüsü aldın. Hepsini tek PDF yapayım mı? 📄",
                  "You took \\(n) screenshots. Want them as one PDF? 📄", {n}),
                {L("Tek PDF yap", "Make one PDF"), L("Gerek yok", "No thanks")},
                guarded(this, [this, files, target = *pdf](std::optional<int> choice) {
                    // Only index 0 converts; "No thanks" and an unanswered question both stop
                    // here.
                    if (choice != 0 || !m_converter)
                        return;
                    // The converter's own flow: the monster chews, the place
                    // card asks where the PDF goes, the week counts it.
                    QList<QUrl> urls;
                    for (const QString& file : files)
                        urls << QUrl::fromLocalFile(file);
                    m_converter->convert(urls, target);
                }));
}


// Gives up silently unless the AI is on, the naming switch is set and the chat is ready. Only
// screenshots found in the belly are named, so this has to run after the feeding step.
void DeskModule::autoName(const QStringList& shots)
{
    if (!m_basics.ai() || !m_prefs.get(LaunchDefaults::autoName) || !aiReady() || shots.isEmpty())
        return;
    const QStringList kept = ScreenshotFollowUps::inBelly(shots, m_belly.store().files());
    if (kept.isEmpty())
        return;
    // The request is built from what AiFileNames makes of each path with the privacy service, not
    // from the paths themselves.
    QStringList names;
    for (const QString& shot : kept)
        names << AiFileNames::name(shot, m_services.get<Privacy>());
    // The pointer is used without a null test and rests on the aiReady() check at the top; keep
    // that check ahead of this call.
    ai()->nameScreenshots(ScreenshotFollowUps::namingRequest(names), guarded(this, [this](bool ok) {
                              if (ok)
                                  m_stage.quip({L("Ekran görüntüsüne ad verdim.", "Named your screenshot.")}, 1.0, 3.0);
                          }));
}

void DeskModule::scheduleAutoMode(const QStringList& shots)
{
    // Without a chosen mode nothing is collected, so choosing one later does not bring in older
    // screenshots.
    if (!m_basics.ai() || m_prefs.get(DeskKeys::autoMode).isEmpty())
        return;
    // Batches less than 8 s apart make one run.
    m_pendingShots += shots;
    // Deleting the context object cancels the run waiting on it, and the first time the pointer is
    // null, which delete accepts. With batches at 0, 5 and 12 s, the runs due at 8 and 13 s are
    // dropped and the one at 20 s takes all three.
    delete m_autoWork;
    m_autoWork = new QObject(this);
    m_basics.timers().schedule("autoMode", 8000, 0, m_autoWork, [this] { runAutoMode(); });
}

void DeskModule::runAutoMode()
{
    // Emptied before any check, so a run that is refused below drops its screenshots instead of
    // carrying them into the next one.
    const QStringList shots = std::exchange(m_pendingShots, {});
    const QString mode = m_prefs.get(DeskKeys::autoMode);
    DeskAI* chat = ai();
    // The mode is read afresh, as it may have changed during the wait. The prompt stays empty
    // without a chat, with the mode cleared, or when the chat has no prompt for that name.
    const std::optional<QString> prompt = chat && !mode.isEmpty() ? chat->modePrompt(mode) : std::nullopt;
    if (!prompt || !aiReady() || chat->busy())
        return;
    m_stage.quip({L("\"\\(name)\" modunu çalıştırıyorum.", "Running the \"\\(name)\" mode.", {mode})}, 1.0, 5.0);
    QStringList names;
    for (const QString& shot : shots)
        names << AiFileNames::name(shot, m_services.get<Privacy>());
    chat->ask(ScreenshotFollowUps::modeRequest(names, *prompt), L("ekran görüntüleri: ", "screenshots: ") + names.join(", "));
}
