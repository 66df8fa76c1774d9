#pragma once

#include "convert/views/CardView.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class Timers;
class WindowShape;
class QWidget;

// What the place card and the ask card share: one card at a time above the
// monster, opened with a fade and a pop, answering at most once per
// showing, closing itself after a time-out. A card closed from outside, or
// replaced, never answers.
class OverlayCard : public QObject {
    Q_OBJECT
public:
    explicit OverlayCard(Timers& timers, QObject* parent = nullptr);
    ~OverlayCard() override;

    bool isShown() const { return m_panel != nullptr; }
    void hide(bool animated = true);
    // A card shown where `area` (the ring) opens moves beside it, still
    // answering; nothing happens when it is clear of it.
    void stepAside(const QRect& area);
    // The panel while shown (tests, screenshots).
    CardView* panel() const { return m_panel; }
    // Springs become instant (the panel still fades).
    bool stillPictures = false;
    // Cuts each card to what it paints while no compositing manager runs.
    std::shared_ptr<WindowShape> shape;

protected:
    // Closes any card still open and starts a new showing; its number.
    int begin();
    // Shows `view` above `anchor` and arms the time-out.
    void open(QWidget* anchor, CardView* view, int timeoutMs, std::function<void()> timeout);
    // True the first time for the showing still on: the card starts to fade
    // before the caller acts on the answer.
    bool claim(int showing);

private:
    Timers& m_timers;
    QPointer<CardView> m_panel;
    QPointer<QObject> m_timeout;
    bool m_answered = false;
    int m_showing = 0;
};
