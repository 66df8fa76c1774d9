#pragma once

#include "belly/EatenFile.h"
#include "belly/Quitting.h"
#include "main/Module.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class Hand;
class HubView;
class ShellParts;
class QWidget;
class Store;

// The belly in the running program: feeding and spitting with the monster's
// body language, tidying the desktop, putting everything back, the icon
// layout, the belly page of the hub, the shield's view of where eaten files
// came from, and quitting with a full belly.
class BellyShell : public QObject, public Module {
    Q_OBJECT
public:
    BellyShell(ShellParts& parts, std::shared_ptr<Store> store, Hand& hand, QObject* parent = nullptr);

    void declare() override;
    void launch() override;

    Store& store() const { return *m_store; }
    const std::shared_ptr<Store>& sharedStore() const { return m_store; }

    // Launch steps.
    void shareOriginals();          // the privacy shield's lookup of an item's old place
    void storeIfAbsent(double now); // "sonYemek", once
    void watchFiles();              // the monster grows with the belly
    void unstash();                 // a desktop stash left by an interrupted demo
    void addPage(HubView& hub);

    void feed(const QList<QUrl>& urls, bool automatic);
    void handSpit(const QList<EatenFile>& files);
    void eatDesktop();
    void spitAll();
    void spitLast();
    void restoreEverything();
    void saveLayoutNow();
    void restoreLayoutNow();
    void showSafety();
    // The places the belly's items were eaten from, in the store's order.
    QStringList bellyFileURLs() const;
    Quitting::Reply shouldTerminate();

    // Desk automation's folder rules, installed by their owner: while on,
    // they sort the Desktop (off the main thread) before the belly eats the
    // rest, and report how many files they moved.
    std::function<bool()> tidyRulesOn;
    std::function<int()> tidyByRules;
    // A file the rules keep where it is; the tidy does not eat it.
    std::function<bool(const QString&)> keptByRules;
    // Told of every meal handed to the belly by feeding: how many items and
    // their files' bytes (daily life counts them for the companion).
    std::function<void(int items, qint64 bytes)> countMeal;
    // The companion strip, made by daily life; the page shows it above the
    // inventory when the AI switch is off (the chat shows it otherwise).
    std::function<QWidget*()> companionStrip;
    // With the AI switch on: hands chosen items to the chat (installed by the chat).
    std::function<void(const QList<EatenFile>&)> sendToChat;

private:
    ShellParts& m_parts;
    std::shared_ptr<Store> m_store;
    Hand& m_hand;
};
