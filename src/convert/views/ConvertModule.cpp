/*
 * Runs a conversion from the drag to the placed file. A drag opens the ring, the picked target
 * goes to convert(), finished outputs go onto the shelf, and the place card's answer leads to
 * put() or leaves them there. Pictures turned into text branch off to copyText() and end at the
 * clipboard instead. The steps are chained by callbacks, with startWork() and endWork() bracketing
 * the slow part so that the busy state and the chewing follow it. Questions from elsewhere share
 * one card, which is held back while a drag is on.
 */
#include "convert/views/ConvertModule.h"

#include "convert/OutputTally.h"

#include "base/Lang.h"
#include "base/Plural.h"
#include "convert/ConvertTalk.h"
#include "convert/RingModel.h"
#include "convert/views/AskBubble.h"
#include "convert/views/ConvertRing.h"
#include "convert/views/PlaceBubble.h"
#include "convert/Workspace.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/FrameLaunchSteps.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/LocalPaths.h"
#include "platform/MainThread.h"
#include "platform/Opener.h"
#include "platform/Paths.h"
#include "platform/PointerQuery.h"
#include "platform/Prompter.h"

#include <QFileInfo>

#include <utility>

namespace {


QStringList locations(const QList<OutputShelf::Item>& items)
{
    QStringList out;
    for (const OutputShelf::Item& item : items)
        out.append(item.location);
    return out;
}

QStringList names(const QList<OutputShelf::Item>& items)
{
    QStringList out;
    for (const OutputShelf::Item& item : items)
        out.append(item.name);
    return out;
}

// What cannot be read counts 0.
qint64 totalSize(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    return total;
}

} // namespace

ConvertModule::ConvertModule(Parts parts, std::shared_ptr<OutputShelf> shelf, Feed feed, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_shelf(std::move(shelf))
    , m_feed(std::move(feed))
    , m_ring(std::make_unique<ConvertRing>(m_basics.desktop().pointer, m_basics.timers()))
    , m_place(std::make_unique<PlaceBubble>(m_basics.timers()))
    , m_ask(std::make_unique<AskBubble>(m_basics.timers()))
{
    m_place->shape = m_ask->shape = m_ring->shape = m_basics.desktop().shape;
    // Captures the shelf itself and not the module, so the card's thumbnail source holds its own
    // share of the shelf.
    m_place->thumbnail = [shelf = m_shelf](const QString& path, int pixels) { return shelf->thumbnail(path, pixels); };
    askMotion();
}

ConvertModule::~ConvertModule() = default;

// The answer arrives through a callback and is stored in m_still. It is asked for at construction
// and again at each ring, so a changed setting is picked up without a restart. With no motion
// service the value stays false and pictures move.
void ConvertModule::askMotion()
{
    if (const auto& motion = m_basics.desktop().motion)
        motion->reduced(this, [this](bool still) {
            m_still = still;
            m_place->stillPictures = m_ask->stillPictures = still;
        });
}

void ConvertModule::speak(const QString& line, double seconds, std::function<void()> onClick)
{
    m_stage.quip({line}, 1.0, seconds, std::move(onClick));
}

void ConvertModule::declare()
{
    // Published under both types: peers can look up the whole module or just the converting
    // interface.
    m_services.publish<ConvertModule>(*this);
    m_services.publish<Converting>(*this);
    // Every question of the program goes through the one card.
    m_stage.setAskCard(
        [this](const QString& question, const QStringList& choices, std::function<void(std::optional<int>)> answered) {
            showQuestion(question, choices, std::move(answered));
        },
        [this] { return m_ask->isShown() || m_waiting.has_value(); },
        // Every card goes when the monster steps aside; the place card's
        // outputs stay in the belly, as with no answer. A waiting question
        // goes unasked, as a card closed from outside answers nothing.
        [this](bool animated) {
            // Dropping the waiting question also drops its callback uncalled. The watch goes with
            // it, and its pointer is cleared in the same step so that a later showQuestion() does
            // not delete it twice.
            m_waiting.reset();
            delete std::exchange(m_dragWatch, nullptr);
            m_ask->hide(animated);
            m_place->hide(animated);
        });
    // A question held back by a drag counts as a card too, so the busy state has no gap between
    // asking and showing.
    m_busy.add(Busy::card, [this] { return m_ask->isShown() || m_waiting.has_value(); });
    // Three conditions because the stages hand over to each other: the ring closes before the pick
    // is converted, and the place card opens only once outputs are kept.
    m_busy.add(Busy::convert,
                       [this] { return m_ring->isShown() || m_place->isShown() || m_working > 0; });
}

void ConvertModule::launch()
{
    // Ordered after the monster's window step because the handler is set on the monster itself;
    // with no monster there is nothing to hook.
    m_launch.addLaunchStep(LaunchSteps::after(FrameLaunchSteps::monsterWindow), Steps::monsterDrag, [this] {
        if (MonsterView* monster = m_stage.monster())
            monster->onDragEnter = guarded(this, [this](const QList<QUrl>& urls) { dragEntered(urls); });
    });
}

// The ring alone is proof of a drag, even where the pointer cannot be queried. Without a ring, an
// unavailable or invalid pointer reading counts as no drag, so a question is shown at once and
// does not wait on a state that can't be read. A held left button counts as a drag whatever it is
// doing.
bool ConvertModule::dragOn() const
{
    if (m_ring->isShown())
        return true;
    const std::shared_ptr<PointerQuery>& pointer = m_basics.desktop().pointer;
    if (!pointer || !pointer->available())
        return false;
    const PointerQuery::State state = pointer->state();
    return state.valid && state.left;
}

void ConvertModule::showQuestion(const QString& question, const QStringList& choices,
                                 std::function<void(std::optional<int>)> answered)
{
    // A newer question takes the place of one still waiting, as it would of
    // one shown.
    m_waiting.reset();
    // Removed even when the new question can be shown right away, or the old watch would keep
    // running with nothing to ask.
    delete std::exchange(m_dragWatch, nullptr);
    if (!dragOn()) {
        m_ask->show(m_stage.monster(), question, choices, std::move(answered));
        return;
    }
    m_waiting = Waiting{question, choices, std::move(answered)};
    m_dragWatch = new QObject(this);
    m_basics.timers().schedule(QStringLiteral("askAfterDrag"), kDragWatchMs, kDragWatchMs, m_dragWatch, [this] {
        // Leaves the question in place while the drag lasts; the next look comes after another
        // kDragWatchMs.
        if (dragOn() || !m_waiting)
            return;
        // Moved out before the reset, which would destroy the callback along with the rest. The
        // slot is then empty by the time the card shows, so a question asked from there on starts
        // from a clean state.
        Waiting waiting = std::move(*m_waiting);
        m_waiting.reset();
        // Deferred deletion, because this code runs inside the timer callback tied to that very
        // object. The pointer is cleared now so that nothing reaches the dying watch.
        m_dragWatch->deleteLater();
        m_dragWatch = nullptr;
        m_ask->show(m_stage.monster(), waiting.question, waiting.choices, std::move(waiting.answered));
    });
}

// ---------------------------------------------------------------- the ring

void ConvertModule::dragEntered(const QList<QUrl>& urls)
{
    // A repeated drag-enter while the ring is up must not rebuild it under the pointer.
    if (m_busy.is(Busy::tour) || m_ring->isShown())
        return;
    const RingModel model = RingModel::forFiles(localPaths(urls));
    if (!model.offersRing())
        return;
    // The reply may come after the ring is shown; this ring then uses the previous answer and the
    // next one the new.
    askMotion();
    // The pick works on the files as they were when the ring opened.
    m_ring->show(m_stage.monster(), urls, model.targets,
                 guarded(this, [this, urls](const std::optional<Converter::Target>& target) {
                     // A target means a format bubble was picked. No target means the eat bubble,
                     // so the files go to the feed as a drop that was not automatic. A ring that
                     // closes without a pick calls neither.
                     if (target)
                         convert(urls, *target);
                     else if (m_feed)
                         m_feed(urls, false);
                 }),
                 m_still);
    // A card still shown steps aside: the ring would cover it and take its clicks.
    if (ConvertRingView* ring = m_ring->panel()) {
        // Done after showing, because the ring's geometry is known only once its panel exists.
        m_place->stepAside(ring->geometry());
        m_ask->stepAside(ring->geometry());
    }
}

void ConvertModule::droppedOnMonster()
{
    m_ring->hide();
}

// ---------------------------------------------------------------- converting

std::shared_ptr<bool> ConvertModule::startWork(const QString& name, const QString& line, double seconds)
{
    // One flag shared by the caller's completion callback, the delayed line and the chewing timer.
    // Whichever of them runs last still finds it valid, and setting it once stops the other two.
    auto done = std::make_shared<bool>(false);
    ++m_working;
    // Work that ends within kWorkingLineMs says nothing, which spares quick conversions a flash of
    // text. One taking 3000 ms shows the line at about 600, gulps at about 600, 1450 and 2300, and
    // the tick near 3150 finds it done and ends the chewing.
    m_basics.later(name, kWorkingLineMs, guarded(this, [this, done, line, seconds] {
        if (*done)
            return;
        speak(line, seconds);
        // The gulp's chewing lasts a moment: a slow conversion chews on
        // until it ends, the sign of work that shows with bubbles off too.
        auto* chewing = new QObject(this);
        m_basics.timers().schedule(QStringLiteral("chewing"), 0, kChewMs, chewing, [this, done, chewing] {
            if (*done) {
                chewing->deleteLater();
                return;
            }
            if (MonsterView* monster = m_stage.monster())
                monster->gulp();
        });
    }));
    return done;
}

// Counts down only on the first call for a given flag, so a repeated completion cannot push
// m_working below zero and hide another conversion that is still running.
void ConvertModule::endWork(bool& done)
{
    if (!std::exchange(done, true))
        --m_working;
}

void ConvertModule::convert(const QList<QUrl>& urls, const Converter::Target& target)
{
    if (MonsterView* monster = m_stage.monster()) {
        monster->wake();
        monster->gulp();
    }
    m_stage.play("Pop");
    // A card still waiting closes without an answer; its files stay in the belly.
    m_place->hide(false);
    m_basics.count("donustur." + target.ext, 1);
    // Text has no output file to keep or place, so it leaves before any of the shelf steps.
    // copyText() does its own startWork().
    if (target.ext == QLatin1String("text")) {
        copyText(urls);
        return;
    }

    const QStringList sources = localPaths(urls);
    // Measured before the conversion starts, so the size comparison in eaten() uses the sources as
    // they were handed over.
    const qint64 sourceBytes = totalSize(sources);
    const std::shared_ptr<bool> done =
        startWork(QStringLiteral("workingLine"),
                  L("Çiğniyorum… \\(label) geliyor.", "Chewing… \\(label) coming up.", {target.label}), 60);
    Converter::convert(sources, target,
                       guarded(this, [this, done, urls, target, sourceBytes](const QStringList& outputs,
                                                                           const QStringList& errors,
                                                                           const QStringList& notes) {
                           // Comes first so that the delayed working line can no longer appear
                           // over the result.
                           endWork(*done);
                           if (!outputs.isEmpty()) {
                               if (OutputTally* tally = m_services.find<OutputTally>())
                                   tally->madeOutput();
                               // Keeping is asynchronous too: the card needs the shelf's items,
                               // not the converter's paths, so it waits for them in eaten().
                               m_shelf->keep(outputs, guarded(this, [this, urls, target, sourceBytes, notes](
                                                                        const QList<OutputShelf::Item>& items) {
                                                 eaten(items, urls, target, sourceBytes, notes);
                                             }));
                           } else {
                               // With no outputs eaten() never runs, so the working line has to be
                               // taken down here.
                               m_stage.bubble().hide();
                           }
                           // Not an alternative to the branch above: when some files convert and
                           // others fail, the outputs are kept and the failure is spoken as well.
                           // Only the first error is told.
                           if (!errors.isEmpty()) {
                               m_stage.react(Stage::Reaction::Burp);
                               speak(L("Bunu çeviremedim: \\(error)", "I couldn't convert that: \\(error)",
                                       {errors.first()}),
                                     7);
                           }
                       }));
}

void ConvertModule::eaten(const QList<OutputShelf::Item>& items, const QList<QUrl>& urls,
                          const Converter::Target& target, qint64 sourceBytes, const QStringList& notes)
{
    // Nothing kept: the working line goes all the same.
    m_stage.bubble().hide();
    if (items.isEmpty())
        return;
    m_stage.react(Stage::Reaction::Happy);
    m_stage.play("Bubble");
    // Stays empty for an ordinary conversion, and askWhereToPut() then builds the title from the
    // names. Shrinking puts a before-and-after size title here, and notes, tested last, replace
    // even that.
    std::optional<QString> title;
    if (target.ext == QLatin1String("small"))
        title = ConvertTalk::sizeTitle(names(items), sourceBytes, totalSize(locations(items)));
    const QStringList sources = localPaths(urls);
    if (!notes.isEmpty())
        title = ConvertTalk::cardTitle(names(items), notes);
    // The first source stands for all of them when several files were converted together. Its
    // place is asked of the shelf, and with no local source there is no original at all.
    askWhereToPut(items, sources.isEmpty() ? std::nullopt : std::optional(m_shelf->home(sources.first())), title);
}

void ConvertModule::askWhereToPut(const QList<OutputShelf::Item>& eaten, const std::optional<QString>& original,
                                  const std::optional<QString>& title)
{
    const QString desktop = Paths::desktop();
    // Without an original, "beside" falls back to the desktop, so both choices lead to the same
    // folder.
    const QString beside = original ? Workspace::folder(*original) : desktop;
    m_place->show(m_stage.monster(), locations(eaten), title.value_or(ConvertTalk::title(names(eaten))),
                  guarded(this, [this, eaten, beside, desktop](PlaceBubble::Choice choice) {
                      // The outputs are already on the shelf when the card opens, so keeping them
                      // needs no file work, only a line. The two fixed folders go straight to
                      // put().
                      switch (choice) {
                      case PlaceBubble::Choice::beside:
                          put(eaten, beside);
                          break;
                      case PlaceBubble::Choice::desktop:
                          put(eaten, desktop);
                          break;
                      case PlaceBubble::Choice::choose:
                          // The chooser opens at the original's folder. A cancelled dialog and an
                          // empty path are treated alike: nothing moves and the files stay on the
                          // shelf.
                          if (const std::optional<QString> folder = m_basics.prompter().chooseFolder(
                                  L("Nomlet dosyayı hangi klasöre koysun?", "Which folder should Nomlet put it in?"),
                                  beside, L("Buraya koy", "Put it here"));
                              folder && !folder->isEmpty())
                              put(eaten, *folder);
                          else
                              speak(L("Peki, karnımda kalsın.", "Fine, it stays in my belly."), 4);
                          break;
                      case PlaceBubble::Choice::keep:
                          speak(L("Tamam, karnımda saklıyorum. Beni tıklayıp istediğin an alabilirsin.",
                                  "Okay, I'll keep it in my belly. Click me to get it anytime."),
                                5);
                          break;
                      }
                  }));
}

void ConvertModule::put(const QList<OutputShelf::Item>& items, const QString& folder)
{
    m_shelf->put(items, folder, guarded(this, [this](const QStringList& placed) {
                     // An empty list means that nothing reached the folder. The monster then says
                     // so and skips the sound and the click action, which would have no file to
                     // show.
                     if (placed.isEmpty()) {
                         speak(L("Oraya koyamadım, karnımda duruyor.", "Couldn't put it there; it's still in my belly."), 5);
                         return;
                     }
                     if (MonsterView* monster = m_stage.monster())
                         monster->openMouthBriefly();
                     m_stage.play("Bottle");
                     // Every output lands in the one folder: showing the first shows them all.
                     speak(L("Al bakalım! Görmek için tıkla.", "Here you go! Click to see it."), 6,
                           [opener = m_basics.sharedOpener(), first = placed.first()] { opener->reveal(first); });
                 }));
}

// ---------------------------------------------------------------- text of pictures

void ConvertModule::copyText(const QList<QUrl>& urls)
{
    // Started before the recognition so that its callback can hold the flag. The line and the
    // chewing then follow the same timing as in convert().
    const std::shared_ptr<bool> done = startWork(QStringLiteral("readingLine"), L("Okuyorum…", "Reading…"), 30);
    Converter::recognizeText(localPaths(urls), guarded(this, [this, done](const QString& text) {
                                 endWork(*done);
                                 // No text is an ordinary outcome here: it leaves before the
                                 // clipboard is touched, so whatever the user had copied earlier
                                 // survives, and the tally does not count it.
                                 if (text.isEmpty()) {
                                     m_stage.react(Stage::Reaction::Burp);
                                     speak(L("Bu görselde okuyabileceğim bir yazı bulamadım.",
                                             "I couldn't find any text in that image."),
                                           5);
                                     return;
                                 }
                                 if (const auto& clipboard = m_basics.desktop().clipboard)
                                     clipboard->setText(text);
                                 if (OutputTally* tally = m_services.find<OutputTally>())
                                     tally->madeOutput();
                                 m_stage.react(Stage::Reaction::Happy);
                                 m_stage.play("Bubble");
                                 const int words = ConvertTalk::wordCount(text);
                                 const QStringList values{QString::number(words)};
                                 // The Turkish sentence is identical in both forms, since the noun
                                 // stays singular after a number; only the English differs, "word"
                                 // against "words".
                                 speak(Plural::pick(words,
                                                    L("Yazıyı kopyaladım (\\(n) kelime). Ctrl+V ile istediğin yere "
                                                      "yapıştır.",
                                                      "Copied the text (\\(n) word). Paste it anywhere with Ctrl+V.",
                                                      values),
                                                    L("Yazıyı kopyaladım (\\(n) kelime). Ctrl+V ile istediğin yere "
                                                      "yapıştır.",
                                                      "Copied the text (\\(n) words). Paste it anywhere with Ctrl+V.",
                                                      values)),
                                       6);
                             }));
}
