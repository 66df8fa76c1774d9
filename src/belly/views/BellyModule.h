#pragma once

#include "belly/EatenFile.h"
#include "belly/Feeding.h"
#include "belly/Quitting.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class Hand;
class HubView;
class QWidget;
class Store;

// The belly in the running program: feeding and spitting with the monster's
// body language, tidying the desktop, putting everything back, the icon
// layout, the belly page of the hub, the shield's view of where eaten files
// came from, and quitting with a full belly.
class BellyModule : public QObject,
                    public Module,
                    public Feeding,
                    private Takes<Basics, Stage, Prefs, NamedActions, MenuRows, SettingsRows, HubPages, LaunchSteps, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep originalFor{"originalFor"};
        static constexpr LaunchStep monsterDrop{"monsterDrop"};
        static constexpr LaunchStep storeIfAbsent{"storeIfAbsent"};
        static constexpr LaunchStep filesWatch{"filesWatch"};
        static constexpr LaunchStep stash{"stash"};
    };

    using Parts = Takes;
    BellyModule(Parts parts, std::shared_ptr<Store> store, Hand& hand, QObject* parent = nullptr);

    void declare() override;
    void launch() override;

    const std::shared_ptr<Store>& sharedStore() const override { return m_store; }

    // Launch steps.
    void shareOriginals();          // the privacy shield's lookup of an item's old place
    void storeIfAbsent(double now); // "sonYemek", once
    void watchFiles();              // the monster grows with the belly
    void unstash();                 // a desktop stash left by an interrupted demo
    QWidget* makePage(HubView& hub);

    void feed(const QList<QUrl>& urls, bool automatic) override;
    void handSpit(const QList<EatenFile>& files);
    void eatDesktop() override;
    void spitAll();
    void spitLast();
    void restoreEverything();
    void saveLayoutNow();
    void restoreLayoutNow();
    void showSafety();
    // The places the belly's items were eaten from, in the store's order.
    QStringList bellyFileURLs() const;
    Quitting::Reply shouldTerminate();


private:
    std::shared_ptr<Store> m_store;
    Hand& m_hand;
};
