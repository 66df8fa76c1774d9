#pragma once

#include "belly/EatenFile.h"
#include "frame/views/Takes.h"
#include "onboarding/TourRun.h"
#include "onboarding/TourSample.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ClickRipple;
class CursorGlide;
class QMenu;
class Store;

// The guided tour: numbered bubbles in which the monster shows itself,
// while the scripted pointer eats and spits a sample file, opens the hub's
// pages, the menu and the look page, and finally gives the mouse back. A
// click on a bubble moves on at once; Escape ends the tour at any step.
class GuidedTour : public QObject, private Takes<Basics, Stage, Prefs, HubPages> {
    Q_OBJECT
public:
    // What the tour reaches of parts built after it or elsewhere; each unset
    // one does nothing.
    struct Hooks {
        std::function<void(const QString& tab)> showHub;
        std::function<QMenu*()> menu;              // the status menu
        std::function<void()> applySavedSkin;      // the saved look back on the monster
        std::function<void(const QString& skin)> tryColour; // a skin's colours, not saved
        std::function<void(const QString& text)> setTyped;  // the chat's input field
    };

    using Parts = Takes;
    GuidedTour(Parts parts, std::shared_ptr<Store> store, ClickRipple& ripple, QObject* parent = nullptr);
    ~GuidedTour() override;

    void startTutorial();
    // Shows `step` when `token` is current; a step past the last ends the tour.
    void tutorial(int step, int token);
    // Runs `fn` after `seconds` only while the run is still on `step` under `token`.
    void later(double seconds, int step, int token, std::function<void()> fn);
    // Escape while the tour runs: skips to the end.
    bool escape();

    const TourRun& run() const { return m_run; }
    bool tutorialActive() const { return m_run.active; }
    CursorGlide& glide() const { return *m_glide; }
    const TourSample& sample() const { return m_sample; }
    bool ai = false; // the chat and AI steps are shown; the module sets the switch
    static constexpr int kBubbleRoom = 160; // px a bubble needs above the hub

    Hooks hooks;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStep(int step, int token, QPointF centre);
    void end();
    void watchEscape();
    void stopWatchingEscape();
    void say(int step, const std::function<void()>& advance);
    void showHub(const QString& tab);
    void raiseBubble();
    void closeMenu();
    void openMenuAt(QPoint at);
    void spitSample();
    std::optional<EatenFile> sampleRecord() const;
    // True when the sample was in the belly and is on its way out.
    bool spitSampleBack();
    void clearSample(int tries);
    void tryColours(int index, int step, int token);
    std::optional<QPointF> tabPoint(const QString& tab) const;
    std::optional<QPointF> bellyRowPoint() const;
    std::optional<QPointF> spitPoint() const;

    std::shared_ptr<Store> m_store;
    TourRun m_run;
    std::unique_ptr<CursorGlide> m_glide;
    TourSample m_sample;
    bool m_sampleSpat = false;
    bool m_watching = false;
    QPointer<QMenu> m_openedMenu;
};
