#pragma once

#include <QElapsedTimer>
#include <functional>
#include <QRect>
#include <QWidget>

class HubView;

// The window that holds the hub: a frameless popup under the tray icon or
// beside the monster. Transient, it closes on any click outside it, and a
// click on another window of this program goes on to it; semi-transient, it
// stays until it is closed or the monster is touched.
class HubPopover : public QWidget {
    Q_OBJECT
public:
    enum class Behaviour { transient, semiTransient };

    explicit HubPopover(HubView* view);

    HubView* view() const { return m_view; }
    // Shows the popover by `anchor` (global coordinates): below it when
    // `belowAnchor` and there is room, else above; kept on `screen`, and
    // beside `avoid` (the monster) rather than over it where there is room.
    void showBy(const QRect& anchor, bool belowAnchor, const QRect& avoid = {});
    bool isShown() const { return isVisible() || m_waitingForFocus; }
    void dismiss();
    Behaviour behaviour() const { return m_behaviour; }
    // Applied at once, also while shown.
    void setBehaviour(Behaviour behaviour);
    // A click outside closed it a moment ago: the same click must not open
    // it again.
    bool justClosed() const;
    static constexpr int kJustClosedMs = 350;

    // Where a popover of `size` goes by `anchor` within `screen`.
    static QRect place(const QSize& size, const QRect& anchor, const QRect& screen, bool belowAnchor,
                       const QRect& avoid = {});

    // Whether the click that closed the transient popup goes on to the window
    // of this program under it (a bubble's offer, a card's button); unset:
    // every such window but an input-transparent one gets it.
    std::function<bool(QWidget* window)> passesClickTo;

signals:
    void opened();
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFlags();

    HubView* m_view;
    Behaviour m_behaviour = Behaviour::transient;
    bool m_dismissing = false;
    bool m_reflagging = false; // a change of flags hides and shows the window
    QElapsedTimer m_closedAt;
    bool m_waitingForFocus = false;
};
