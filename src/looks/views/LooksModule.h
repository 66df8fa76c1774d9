#pragma once

#include "looks/Skin.h"
#include "looks/Wardrobe.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"
#include "mascot/Look.h"

#include <QObject>

class HubView;

// The monster's looks in the running program: the saved skin and look put
// on at launch, the appearance page and the two handlers it reports to.
class LooksModule : public QObject,
                    public Module,
                    public Wardrobe,
                    private Takes<Basics, Stage, Prefs, HubPages, LaunchSteps, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep savedSkin{"savedSkin"};
    };

    using Parts = Takes;
    explicit LooksModule(Parts parts, QObject* parent = nullptr);

    void declare() override;
    void launch() override;

    // Colours and dresses the monster from the settings; says nothing and
    // stores nothing.
    void applySavedSkin() override;
    // Stores the skin's id, recolours the monster (also while it is hidden
    // or quiet) and lets it remark on its new colour when it may speak.
    void chooseSkin(const Skin& skin);
    // Stores the look, then dresses the monster in it.
    void chooseLook(const Look& look);
    // Puts on a skin's colours for a moment without storing them.
    void tryColour(const QString& skin) override;
    // The appearance page, reporting to the two handlers above.
    QWidget* makePage(HubView& hub);

private:
    // The skin's colours on the monster, when it exists.
    void wearColours(const Skin& skin);

};
