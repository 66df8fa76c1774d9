#pragma once

#include "frame/views/Takes.h"
#include "mascot/Look.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class Store;

// Review material for a developer's project folder, written at launch: the
// belly's status, pictures of the monster and of every hub page, and, where
// flag files ask for them, the avatars, the expressions, the accessories,
// the sample deck and the writers' output samples. Each chain of pictures walks its list one
// entry at a time on the frame's timers.
class PreviewDumps : public QObject,
                     private Takes<Basics, Stage, Prefs, NamedActions, SettingsRows, HubPages, Services> {
    Q_OBJECT
public:
    using Parts = Takes;
    PreviewDumps(Parts parts, std::shared_ptr<Store> store, QObject* parent = nullptr);

    // Arms every step for the project folder `root`.
    void start(const QString& root);

    void dumpAvatars(const QString& folder);
    void dumpExpressions(const QString& folder);
    void dumpAccessories(const QString& folder);
    // The accessory dump's pictures by name: every option of every category
    // on a bald monster, the sliders at both ends, the tattoo spots, the
    // costumes, the presets and all at once.
    static QList<QPair<QString, Look>> accessoryItems();
    // Every hub page, drawn as in the demo film, then the whole settings page
    // ("9-ayarlar-tam.png").
    void dumpPanels(const QString& folder);
    static void writeOutputSamples(const QString& folder);

    // Puts the user's own skin and look back on the monster.
    std::function<void()> applySavedSkin;

private:
    void expressionStep(const QString& folder, int index);
    void accessoryStep(const QString& folder, const QList<QPair<QString, Look>>& items, int index);
    void panelStep(const QString& folder, int index, std::function<void()> then);
    void shootFullSettings(const QString& folder);
    void avatarStep(const QString& folder, QList<QPair<int, int>> places, int index);

    static constexpr int kPanelWidth = 480;

    std::shared_ptr<Store> m_store;
};
