#pragma once

#include "convert/Converter.h"
#include "convert/Converting.h"
#include "convert/OutputShelf.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AskBubble;
class ConvertRing;
class PlaceBubble;

// Converting in the running program: the ring of format bubbles while files
// are dragged over the monster, the conversion while the monster chews and
// talks, its outputs waiting on the shelf (the belly) while the place card
// asks where they go, and the text of pictures copied to the clipboard.
// Also owns the question card that other subsystems ask through.
class ConvertModule : public QObject, public Module, public Converting, private Takes<Basics, Stage, Busy, LaunchSteps, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep monsterDrag{"monsterDrag"};
    };

    using Feed = std::function<void(const QList<QUrl>&, bool automatic)>;

    // `feed` eats files as an ordinary drop does (the ring's eat bubble).
    using Parts = Takes;
    ConvertModule(Parts parts, std::shared_ptr<OutputShelf> shelf, Feed feed, QObject* parent = nullptr);
    ~ConvertModule() override;

    // The question card others ask through, its busy states ("card" while it
    // asks or waits to, "convert" while the ring or the place card is up or a
    // conversion runs) and the converter for peers. A question asked while a
    // drag is on (a button held, the ring up) waits until it ends: it would
    // come up under the ring or under the dragged files.
    void declare() override;
    // Files dragged over the monster open the ring, once the monster is there.
    void launch() override;
    // How often a waiting question looks whether the drag is over.
    static constexpr int kDragWatchMs = 250;

    ConvertRing& ring() const { return *m_ring; }
    PlaceBubble& placeBubble() const { return *m_place; }
    AskBubble& askBubble() const { return *m_ask; }

    // The monster's drag and drop: files dragged over it open the ring with
    // what they can all become; a drop on the monster itself closes it.
    void dragEntered(const QList<QUrl>& urls);
    void droppedOnMonster() override;

    void convert(const QList<QUrl>& urls, const Converter::Target& target) override;
    void copyText(const QList<QUrl>& urls);
    // `original`: the first source, whose folder is "next to original".
    void askWhereToPut(const QList<OutputShelf::Item>& eaten, const std::optional<QString>& original,
                       const std::optional<QString>& title);
    void put(const QList<OutputShelf::Item>& items, const QString& folder);

    // Longest wait before the working line shows, in ms.
    static constexpr int kWorkingLineMs = 600;
    // One gulp's chewing; a slow conversion chews again after each.
    static constexpr int kChewMs = 850;

private:
    void speak(const QString& line, double seconds, std::function<void()> onClick = {});
    // One conversion's outputs are in: the card opens, its title the first
    // of `notes` when there are any.
    void eaten(const QList<OutputShelf::Item>& items, const QList<QUrl>& urls, const Converter::Target& target,
               qint64 sourceBytes, const QStringList& notes);
    void askMotion();
    bool dragOn() const;
    void showQuestion(const QString& question, const QStringList& choices,
                      std::function<void(std::optional<int>)> answered);
    // A conversion starts: "convert" is busy until endWork, and past
    // kWorkingLineMs `line` shows and the monster chews until it is done.
    std::shared_ptr<bool> startWork(const QString& name, const QString& line, double seconds);
    void endWork(bool& done);

    std::shared_ptr<OutputShelf> m_shelf;
    Feed m_feed;
    std::unique_ptr<ConvertRing> m_ring;
    std::unique_ptr<PlaceBubble> m_place;
    std::unique_ptr<AskBubble> m_ask;
    bool m_still = false;
    // The question waiting for a drag to end, and what watches for that.
    struct Waiting {
        QString question;
        QStringList choices;
        std::function<void(std::optional<int>)> answered;
    };
    std::optional<Waiting> m_waiting;
    QObject* m_dragWatch = nullptr;
    int m_working = 0; // conversions under way
};
