/*
 * Connects the store of eaten files to the rest of the program. declare() publishes the services
 * and registers actions, menu rows, settings and the hub page; launch() queues the steps that need
 * a running program, such as the drop handler and the signal connections. User commands then go
 * through the methods below, which pair a call on the store with the monster's movements, sounds
 * and lines. The store holds the records, and its filesChanged signal keeps the monster, the hub
 * count and the privacy lookup in step with them. The monster can be absent, so its pointer is
 * fetched and checked at each use.
 */
#include "belly/views/BellyModule.h"

#include "belly/BellyPages.h"
#include "belly/ChatHandoff.h"
#include "belly/TidyRules.h"
#include "belly/views/BellyCompanion.h"
#include "ui/Panel.h"

#include "base/Lang.h"
#include "base/Monster.h"
#include "base/Plural.h"
#include "belly/BellyActionIds.h"
#include "belly/BellyActions.h"
#include "belly/BellyTime.h"
#include "belly/Store.h"
#include "belly/views/BellyView.h"
#include "convert/Converting.h"
#include "convert/views/Hand.h"
#include "frame/Services.h"
#include "frame/FrameActionIds.h"
#include "frame/FrameLaunchSteps.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubView.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/LocalPaths.h"
#include "platform/MainThread.h"
#include "platform/Opener.h"
#include "platform/Prompter.h"
#include "privacy/Privacy.h"

#include <QDateTime>
#include <QLabel>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QSessionManager>
#include <QThreadPool>
#include <QTimer>

// Shares ownership of the store, which lets background work hold on to it, but only refers to the
// hand, which must outlive this module.
BellyModule::BellyModule(Parts parts, std::shared_ptr<Store> store, Hand& hand, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_store(std::move(store))
    , m_hand(hand)
{
}

// Registers what the module offers and moves no files itself; the callbacks do their work when an
// action, menu or page calls them.
void BellyModule::declare()
{
    using S = StatusMenu::Section;
    m_services.publish<BellyModule>(*this);
    m_services.publish<Feeding>(*this);
    m_services.publish<Store>(*m_store);
    m_prefs.declare(BellyActions::hand);
    m_actions.addAction(BellyActionIds::eatDesktop, [this](QAction*) { eatDesktop(); });
    m_actions.addAction(FrameActionIds::spitLast, [this](QAction*) { spitLast(); });
    m_actions.addAction(BellyActionIds::spitAll, [this](QAction*) { spitAll(); });
    m_actions.addAction(BellyActionIds::restoreEverything, [this](QAction*) { restoreEverything(); });
    m_actions.addAction(BellyActionIds::saveLayoutNow, [this](QAction*) { saveLayoutNow(); });
    m_actions.addAction(BellyActionIds::restoreLayoutNow, [this](QAction*) { restoreLayoutNow(); });
    m_actions.addAction(BellyActionIds::safety, [this](QAction*) { showSafety(); });
    // A second id for the same dialog, so both names lead to the same text.
    m_actions.addAction(BellyActionIds::showSafety, [this](QAction*) { showSafety(); });

    m_menuRows.addMenuRow(S::main, 20, [](StatusMenu::Builder& menu) {
        menu.item(L("Masaüstünü topla", "Tidy desktop"), BellyActionIds::eatDesktop);
        menu.item(L("Son lokmayı tükür", "Spit last bite"), FrameActionIds::spitLast);
    });
    m_menuRows.addMenuRow(S::main, 50, [](StatusMenu::Builder& menu) {
        menu.item(L("Her şeyi eski yerine koy…", "Put everything back…"), BellyActionIds::restoreEverything);
    });
    // The row looks at the store when the menu is built, so a layout saved later shows only after
    // another build; saveLayoutNow() asks for one.
    m_menuRows.addMenuRow(S::tools, 210, [this](StatusMenu::Builder& menu) {
        menu.item(L("Masaüstü düzenini kaydet", "Save desktop layout"), BellyActionIds::saveLayoutNow);
        if (m_store->savedLayoutDate())
            menu.item(L("Kaydedilen düzene dön", "Restore saved layout"), BellyActionIds::restoreLayoutNow);
        else
            menu.dimmed(L("Kaydedilen düzene dön", "Restore saved layout"), BellyActionIds::restoreLayoutNow);
    });

    m_settingsRows.addSettingsRow(SettingsSection::desktop, 30, [](SettingsView& page) {
        return page.toggle(L("Tükürürken dosyaları eliyle yerleştir", "Place files by hand when spitting"),
                           BellyActions::hand);
    });
    m_settingsRows.addSettingsRow(SettingsSection::privacy, 10, [](SettingsView& page) {
        return page.note(L("Toplarken dosyalarının içine bakmam; yalnızca adına, türüne ve yerine bakarım. Hiçbir "
                           "dosyayı silmem, yediğim her şey geri alınır.",
                           "When I tidy, I never look inside your files; I only go by their name, type and place. I "
                           "never delete a file, and everything I eat can be put back."),
                         11);
    });
    m_settingsRows.addSettingsButton(SettingsSection::privacy, 60, [] { return L("Dosya güvenliği", "File safety"); },
                              BellyActionIds::safety);
    m_hubPages.addHubPage({.tab = BellyPages::belly,
                        .title = [] { return L("Karın", "Belly"); },
                        .symbol = QStringLiteral("▤"),
                        .accent = [] { return Palette::tongue(); },
                        .place = {.order = 90},
                        .tip = [] { return L("Envanter: zumbakın yediği dosyalar", "Inventory: the files the monster has eaten"); },
                        .make = [this](HubView& hub) { return makePage(hub); }});
}

// Registers the steps and runs none of them here. The drop handler is placed after the monster
// window because it is set on the monster itself.
void BellyModule::launch()
{
    m_launch.addLaunchStep(30, Steps::originalFor, [this] { shareOriginals(); });
    // Files dropped on the monster are eaten; the ring their drag opened closes.
    m_launch.addLaunchStep(LaunchSteps::after(FrameLaunchSteps::monsterWindow), Steps::monsterDrop, [this] {
        MonsterView* monster = m_stage.monster();
        if (!monster)
            return;
        // The converter is looked up once, when this step runs, and may be null; eating works
        // without it. It is told of the drop before the meal starts. A drop by the user counts as
        // not automatic, which feed() uses to pick its lines.
        monster->onEat = guarded(this, [this, converting = m_services.find<Converting>()](const QList<QUrl>& urls) {
            if (converting)
                converting->droppedOnMonster();
            feed(urls, false);
        });
    });
    m_launch.addLaunchStep(90, Steps::storeIfAbsent, [this] { storeIfAbsent(BellyTime::fromDate(m_basics.now().toUTC())); });
    m_launch.addLaunchStep(110, Steps::filesWatch, [this] { watchFiles(); });
    m_launch.addLaunchStep(300, Steps::stash, [this] { unstash(); });
    // Logging out asks like the Quit item does, where the session lets us ask.
    m_launch.addLaunchStep(310, LaunchStep(), [this] {
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            // The order of the two tests matters: allowsInteraction() claims the right to ask the
            // user, and it is requested only when there are files to ask about. If the session
            // refuses, logging out goes on without a question.
            if (!m_store->files().isEmpty() && manager.allowsInteraction()) {
                const Quitting::Reply reply = shouldTerminate();
                // The interaction right is handed back as soon as the question is answered, so
                // other programs can have their turn, and only then is the logout cancelled if
                // that was the reply.
                manager.release();
                if (reply == Quitting::Reply::Cancel)
                    manager.cancel();
            }
        });
    });
}

// Gives the privacy service a lookup from where an eaten item lies now to where it came from. The
// shield never touches the store itself, only the locked copy.
void BellyModule::shareOriginals()
{
    // The shield asks from any thread, so it reads a copy of the belly's
    // places kept under a lock, refreshed whenever the records change.
    struct Places {
        QMutex lock;
        QList<QPair<QString, QString>> items; // standardised location, original path
    };
    // Shared between the refresh and the lookup, so the copy lives as long as either of them does.
    auto places = std::make_shared<Places>();
    // The list is built before the lock is taken, so a lookup on another thread waits only for the
    // assignment and not for the walk through the store.
    const auto refresh = [places, store = m_store] {
        QList<QPair<QString, QString>> items;
        for (const EatenFile& file : store->files())
            items.append({Store::standardize(file.location()), file.path});
        QMutexLocker locker(&places->lock);
        places->items = items;
    };
    // Fills the copy before the lookup is handed over, so files eaten in an earlier run are known
    // from the first question.
    refresh();
    // A large meal publishes once per item: rebuild the copy once per turn.
    auto queued = std::make_shared<bool>(false);
    // For a meal of 40 items the first signal sets the flag and posts a refresh; the other 39 find
    // it set and return. Once control is back in the event loop one refresh reads the final state.
    connect(m_store.get(), &Store::filesChanged, this, [this, queued, refresh] {
        if (*queued)
            return;
        *queued = true;
        QTimer::singleShot(0, this, [queued, refresh] {
            *queued = false;
            // Runs after the flag is cleared, so a change signalled from here on queues a new
            // refresh and is not lost.
            refresh();
        });
    });
    // Both sides are standardised, so two spellings of one path compare equal. Only the item's
    // exact location matches; other paths give nullopt.
    m_services.get<Privacy>().setOriginalFor([places](const QString& path) -> std::optional<QString> {
        const QString wanted = Store::standardize(path);
        QMutexLocker locker(&places->lock);
        for (const auto& [location, original] : places->items)
            if (location == wanted)
                return original;
        return std::nullopt;
    });
}

// Writes the time only when none is stored, so a first run starts from now and later launches keep
// the time of the last meal that feed() wrote.
void BellyModule::storeIfAbsent(double now)
{
    Defaults& settings = m_prefs.settings();
    if (!BellyActions::fed.isStored(settings))
        BellyActions::fed.write(settings, now);
}

// Connects the store's signals to the monster: its count follows each change of the records, and
// files that could not be moved are named in a line with the reason.
void BellyModule::watchFiles()
{
    connect(m_store.get(), &Store::filesChanged, this, [this] {
        if (MonsterView* monster = m_stage.monster())
            monster->setCount(int(m_store->files().size()));
    });
    // Never a cheerful line over files that stayed where they were.
    connect(m_store.get(), &Store::stuck, this, [this](const QStringList& names, const QString& reason, bool eating) {
        m_stage.quip({BellyActions::stuckLine(int(names.size()), reason, eating)}, 1.0, 6.0);
    });
}

// Does nothing unless the store still holds a stash, so it can run at every launch.
void BellyModule::unstash()
{
    if (m_store->hasStash())
        m_store->unstashDesktop();
}

// Builds the inventory page and ties it to the hub. The AI switch is read once, here: it decides
// whether the page gets a chat callback and whether the companion's strip is put on top, and a
// page already built does not follow a later change.
QWidget* BellyModule::makePage(HubView& hub)
{
    // Only with the AI switch on can the inventory send items to the chat.
    std::function<void(const QList<EatenFile>&)> toChat;
    if (m_basics.ai())
        toChat = [this](const QList<EatenFile>& files) {
            // Looked up at each use, so the page works whether or not a chat is present at that
            // moment.
            if (ChatHandoff* chat = m_services.find<ChatHandoff>())
                chat->attach(files);
        };
    auto* view = new BellyView(
        *m_store, m_prefs.settings(),
        [this] {
            if (MonsterView* monster = m_stage.monster())
                monster->openMouthBriefly();
            m_stage.play("Bottle");
        },
        [this](const QList<EatenFile>& files) { handSpit(files); }, true, std::move(toChat), m_basics.sharedOpener());
    if (BellyCompanion* companion = m_services.find<BellyCompanion>(); companion && !m_basics.ai())
        view->setTop(companion->strip());
    view->followMotion(*m_basics.desktop().motion);
    view->useClipboard(m_basics.desktop().clipboard);
    hub.setBellyCount(int(m_store->files().size()));
    // The hub is the connection's context, so Qt drops the connection when the hub is destroyed
    // and the lambda cannot reach a dead hub.
    connect(m_store.get(), &Store::filesChanged, &hub, [this, &hub] { hub.setBellyCount(int(m_store->files().size())); });
    return view;
}

// Eats the given files and lets the monster react to the kind of meal. The files are judged before
// the store takes them, while they are still where the urls say; the judgement selects the lines
// and the reaction, not which files are eaten.
void BellyModule::feed(const QList<QUrl>& urls, bool automatic)
{
    if (MonsterView* monster = m_stage.monster())
        monster->gulp();
    m_stage.play("Pop");
    // Overwrites the time storeIfAbsent() may have set, also when the list turns out to hold no
    // local files.
    m_prefs.set(BellyActions::fed, BellyTime::fromDate(m_basics.now().toUTC()));

    const QStringList files = localPaths(urls);
    const BellyActions::MealJudgement meal = BellyActions::judge(files);
    const QStringList lines = BellyActions::lines(meal.meal, automatic);
    switch (meal.meal) {
    case BellyActions::Meal::Big:
        m_stage.react(Stage::Reaction::Burp);
        // The sound and the line come after a delay to follow the burp. The lines are captured by
        // value because this call has returned by then.
        m_basics.later("burp", 900, [this, lines] {
            m_stage.play("Frog");
            m_stage.quip(lines);
        });
        break;
    case BellyActions::Meal::Pictures:
        m_stage.react(Stage::Reaction::Happy);
        m_stage.quip(lines);
        break;
    case BellyActions::Meal::Paperwork:
        m_stage.react(Stage::Reaction::Yuck);
        m_stage.quip(lines);
        break;
    case BellyActions::Meal::Other:
        // An ordinary meal may pass without a word: the line is spoken only with the chance given
        // for this kind of meal.
        m_stage.quip(lines, BellyActions::chance(meal.meal));
        break;
    }
    m_store->eat(files);
    if (BellyCompanion* companion = m_services.find<BellyCompanion>())
        companion->ate(int(files.size()), meal.bytes);
}

// Puts files back, with the hand carrying those that have a known spot on the desktop. The others
// are spat out at once. Placed files also go straight back when the preference is off, when their
// number rules out flying or when there is no monster to carry them; otherwise they fly one after
// another, each starting when the one before has ended.
void BellyModule::handSpit(const QList<EatenFile>& files)
{
    const BellyActions::Split split = BellyActions::splitPlaced(files, m_store->desktopDir());
    if (!split.others.isEmpty())
        m_store->spit(split.others);
    if (split.placed.isEmpty())
        return;
    if (!BellyActions::flies(int(split.placed.size()), m_prefs.get(BellyActions::hand))
        || !m_stage.monster()) {
        m_store->spit(split.placed);
        return;
    }
    m_hubPages.dismissHub();
    m_stage.quip(L(QStringList{"Tek tek yerine koyuyorum.", "Bırak ben yerleştireyim."},
                   QStringList{"Putting them back one by one.", "Let me place these."}),
                 0.7);

    // Desktop icon positions and screen points share the top-left origin here.
    auto queue = std::make_shared<QList<EatenFile>>(split.placed);
    // The function holds a pointer to itself, which keeps it and the queue alive between flights
    // after handSpit() has returned. Each call handles one file and passes itself on as the hand's
    // final callback.
    auto next = std::make_shared<std::function<void()>>();
    *next = guarded(this, [this, queue, next] {
        MonsterView* monster = m_stage.monster();
        // If the monster disappears midway the chain ends here too, and the files still queued
        // stay in the belly.
        if (queue->isEmpty() || !monster) {
            *next = nullptr; // breaks the cycle once the queue is done
            return;
        }
        const EatenFile file = queue->takeFirst();
        // Starts a little right of and above the monster's centre, as y grows downwards: a window
        // at (100, 200) of 120 by 120 has its centre at (160, 260), so the flight begins at (190,
        // 250).
        const QPointF from = QRectF(monster->geometry()).center() + QPointF(30, -10);
        // Both positions are optionals read without a check, so splitPlaced() must put only files
        // that have them into the placed list.
        const QPointF to(*file.deskX, *file.deskY);
        // Taken from where the file lies now, before spitting moves it away.
        const QImage icon = QFileIconProvider().icon(QFileInfo(file.location())).pixmap(64, 64).toImage();
        monster->reach(1.4);
        monster->openMouthBriefly();
        // The file is given back in the first callback and not before the flight, so the store's
        // record stays until the hand has done its part. The second callback goes on to the next
        // file.
        m_hand.carry(icon, monster->monster().bodyColor(), from, to, guarded(this, [this, file] {
                         m_store->spit(QList<EatenFile>{file});
                         m_stage.play("Pop");
                     }),
                     [next] {
                         if (*next)
                             (*next)();
                     });
    });
    (*next)();
}

// Tidies the desktop into the belly. Without active rules the store eats at once; with them the
// sorting runs on a pool thread first, and the eating follows on the main thread. Files hidden by
// the privacy shield are left alone in both cases.
void BellyModule::eatDesktop()
{
    if (MonsterView* monster = m_stage.monster())
        monster->gulp();
    m_stage.play("Pop");
    m_stage.react(Stage::Reaction::Burp);
    m_basics.later("burp", 900, [this] { m_stage.play("Frog"); });
    // Holds the shield by reference, and copies of this lambda travel through the pool task, so
    // the service has to outlive a sorting in progress.
    const auto hidden = [&shield = m_services.get<Privacy>()](const QString& path) {
        return shield.hiddenByName(path);
    };
    const TidyRules* rules = m_services.find<TidyRules>();
    if (!rules || !rules->on()) {
        m_store->eatDesktop(hidden);
        return;
    }
    // The rules move files first, off the main thread; the belly eats the rest.
    const std::function<void(int)> report = guarded(this, [this](int moved) {
        const QStringList values{QString::number(moved)};
        m_stage.quip({Plural::pick(moved,
                                   L("\\(n) dosyayı kurallarına göre klasörüne koydum, gerisini yedim.",
                                     "Put \\(n) file in its rule folder, ate the rest.", values),
                                   L("\\(n) dosyayı kurallarına göre klasörlerine koydum, gerisini yedim.",
                                     "Put \\(n) files in their rule folders, ate the rest.", values))},
                     1.0, 5.0);
    });
    // A file stays if either test says so. The keeper is fetched now, on the main thread, and kept
    // by value, because the rules object may be gone when the store asks.
    const auto left = [hidden, kept = rules->keeper()](const QString& path) { return hidden(path) || kept(path); };
    // The task owns its own share of the store and the sorter function, and does not touch the
    // module or the rules object. Only the sorting itself runs in the pool.
    QThreadPool::globalInstance()->start([store = m_store, left, sort = rules->sorter(), report] {
        const int moved = sort();
        // Back on the main thread the store looks at the desktop after the rules have moved their
        // files, so sorted files are not eaten. Calling it before sort() has returned would let
        // both reach for the same files.
        onMain([store, left, moved, report] {
            store->eatDesktop(left);
            if (moved > 0)
                report(moved);
        });
    });
}

void BellyModule::spitAll()
{
    m_store->spitAll();
    if (MonsterView* monster = m_stage.monster())
        monster->openMouthBriefly();
    m_stage.play("Bottle");
    m_stage.quip(L(QStringList{"Hepsi yerinde.", "Boşalttım, acıktım bile."},
                   QStringList{"All back in place.", "Emptied out. Hungry already."}));
}

// Gives back the latest bite. The store returns how many items came out; zero or less gets the
// empty-belly line and no movement or sound.
void BellyModule::spitLast()
{
    const int n = m_store->spitLast();
    if (n <= 0) {
        m_stage.quip({L("Karnım boş.", "My belly is empty.")});
        return;
    }
    if (MonsterView* monster = m_stage.monster())
        monster->openMouthBriefly();
    m_stage.play("Bottle");
    m_stage.quip(L(QStringList{"Al bakalım.", "Buyur, geri verdim."}, QStringList{"Here you go.", "There, gave it back."}));
}

// Asks first, then lets the store put everything back and shows its report in a second dialog when
// the callback arrives.
void BellyModule::restoreEverything()
{
    Prompter::Alert ask;
    ask.message = L("Her şey eski yerine konsun mu?", "Put everything back?");
    ask.informative = L("Karındaki her dosya eski yerine döner; " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " açtığı klasörlere taşıdığı dosyalar da eski yerlerine geri gider. Hiçbir şey silinmez.",
                        "Every file in the belly goes back, and files Nomlet moved into folders return to where they were. Nothing is deleted.");
    ask.buttons = {L("Geri koy", "Put back"), L("Vazgeç", "Cancel")};
    ask.escape = 1;
    // The answer is the index of the button: 0 is Put back. Cancel and the escape key both give 1,
    // so anything but a clear yes leaves the files alone.
    if (m_basics.prompter().alert(ask) != 0)
        return;
    if (MonsterView* monster = m_stage.monster())
        monster->openMouthBriefly();
    m_store->restoreEverything(guarded(this, [this](RestoreReport report) {
        const BellyActions::ReportText text = BellyActions::restoreReport(report);
        Prompter::Alert done;
        done.message = text.message;
        done.informative = text.informative;
        done.buttons = {L("Tamam", "OK")};
        m_basics.prompter().alert(done);
        // Comes after the dialog, so the sound plays once the user has closed the report.
        m_stage.play("Bottle");
    }));
}

// Has the store note the icon positions and announces the result when it calls back with the
// number of icons. Zero means none could be read, which gets its own advice instead of a count.
void BellyModule::saveLayoutNow()
{
    m_stage.quip({L("İkonların yerini not ediyorum…", "Noting where your icons are…")});
    m_store->saveLayout(guarded(this, [this](int n) {
        if (!m_stage.monster())
            return;
        if (n > 0)
            m_stage.sayAloud(Plural::pick(n,
                                          L("\\(n) ikonun yerini kaydettim. Karışırsa \"düzeni geri getir\" de.",
                                            "Saved where \\(n) icon is. If it gets messy, say \"restore layout\".",
                                            {QString::number(n)}),
                                          L("\\(n) ikonun yerini kaydettim. Karışırsa \"düzeni geri getir\" de.",
                                            "Saved where \\(n) icons are. If it gets messy, say \"restore layout\".",
                                            {QString::number(n)})),
                             5);
        else
            // Icon positions come from the desktop's file manager metadata,
            // so that is what to check.
            m_stage.sayAloud(L("İkon yerlerini alamadım. Masaüstü simgelerini gösteren dosya yöneticin açık mı?",
                               "Couldn't read icon positions. Is your desktop's file manager showing the icons?"),
                             6);
        // Builds the menu again so that the restore row can change from dimmed to active now that
        // a layout may exist.
        m_menuRows.buildMenu();
    }));
}

// Moves icons back to the saved layout. Each outcome is told by the monster, so nothing is done
// without one.
void BellyModule::restoreLayoutNow()
{
    if (!m_stage.monster())
        return;
    // The dimmed menu row is not enough, as the action is also registered by id and can be run
    // without the menu; the test is therefore repeated here.
    if (!m_store->savedLayoutDate()) {
        m_stage.sayAloud(L("Henüz kaydedilmiş bir düzen yok. Önce \"düzeni kaydet\" de.",
                           "No saved layout yet. Say \"save layout\" first."),
                         5);
        return;
    }
    m_store->restoreLayout(guarded(this, [this](int n) {
        const QStringList values{QString::number(n)};
        m_stage.sayAloud(n > 0 ? Plural::pick(n, L("\\(n) ikonu eski yerine koydum.", "Put \\(n) icon back in place.", values),
                                              L("\\(n) ikonu eski yerine koydum.", "Put \\(n) icons back in place.", values))
                               : L("Geri konacak ikon bulamadım.", "Found no icons to move back."),
                         4);
    }));
}

void BellyModule::showSafety()
{
    Prompter::Alert alert;
    alert.message = L("Dosya güvenliği", "File safety");
    alert.informative = m_store->safetySummary() + "\n\n"
        + L("Nomlet dosya silen ya da üstüne yazan komutları hiç çalıştırmaz. Bir dosyanın üstüne yazması gerekirse önce eski halini yedekler.",
            "Nomlet never runs commands that delete or overwrite files. If it must overwrite a file, it backs up the old version first.");
    alert.buttons = {L("Tamam", "OK"), L("Kurtarma klasörünü aç", "Open rescue folder")};
    // Escape counts as OK, index 0, so only a deliberate choice of the second button, index 1,
    // opens the folder.
    alert.escape = 0;
    if (m_basics.prompter().alert(alert) == 1)
        m_basics.opener().open(QUrl::fromLocalFile(m_store->cloudBellyDir()));
}

QStringList BellyModule::bellyFileURLs() const
{
    QStringList out;
    // Takes the original path, not location(), which is where the item lies now.
    for (const EatenFile& file : m_store->files())
        out.append(file.path);
    return out;
}

// Also answers the logout step in launch(), so quitting and logging out follow the same rule and
// the same question.
Quitting::Reply BellyModule::shouldTerminate()
{
    return Quitting::shouldTerminate(*m_store, m_basics.prompter());
}
