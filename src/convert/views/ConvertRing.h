#pragma once

#include "convert/Converter.h"
#include "convert/views/ConvertRingView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PointerQuery;
class QWidget;
class Timers;
class WindowShape;

// The ring of format bubbles around the monster while files are dragged
// over it. A drop on a bubble reports that bubble's target once (nothing
// for the eat bubble in the middle); the ring never converts or eats
// itself. It closes by itself once the button is let go or the pointer
// wanders off.
class ConvertRing : public QObject {
    Q_OBJECT
public:
    using OnPick = std::function<void(const std::optional<Converter::Target>&)>;

    ConvertRing(std::shared_ptr<PointerQuery> pointer, Timers& timers, QObject* parent = nullptr);
    ~ConvertRing() override;

    bool isShown() const { return m_panel != nullptr; }
    // Replaces a ring still shown. `onPick` runs at most once per showing.
    void show(QWidget* around, const QList<QUrl>& urls, const QList<Converter::Target>& targets, OnPick onPick,
              bool stillPictures = false);
    // Closes without reporting anything.
    void hide(bool animated = true);

    // The panel while shown (tests, screenshots).
    ConvertRingView* panel() const { return m_panel; }

    // Cuts the panel to its bubbles while no compositor runs; unset: whole.
    std::shared_ptr<WindowShape> shape;

private:
    void watchStep();
    void pick(const std::optional<Converter::Target>& target);

    std::shared_ptr<PointerQuery> m_pointer;
    Timers& m_timers;
    QPointer<ConvertRingView> m_panel;
    QPointer<QObject> m_watch; // the armed watch; gone when stopped
    OnPick m_onPick;
    bool m_picked = false;
    int m_showing = 0;
};
