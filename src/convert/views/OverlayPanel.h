#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// A frameless, translucent window beside the monster (the convert ring and
// the cards) that never takes the focus and acts on the first click. It
// paints its own opacity, so its fades work without a compositor, and
// keeps redrawing while its entrance animation runs.
class OverlayPanel : public QWidget {
    Q_OBJECT
public:
    explicit OverlayPanel(QSize size);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    // Springs become instant while the desktop asks for still pictures.
    bool stillPictures = false;

    // Starts the entrance clock (and redraws for `seconds`).
    void startEntrance(double seconds);
    // Seconds since the entrance started.
    double elapsed() const;
    // Goes away (and is deleted), at once or after fading out.
    void dismiss(bool animated);
    // Redraws at 60 Hz for `seconds` more (a hover animation).
    void keepDrawing(double seconds);

protected:
    QElapsedTimer m_clock;

private:
    double m_alpha = 0;
    double m_drawUntil = 0;
    QTimer m_frames;
};

// Fades `panel` in (0.12 s) or out (0.16 s), easing out; `done` runs when
// the fade ends, unless the panel is gone by then.
void fade(OverlayPanel* panel, bool in, std::function<void()> done = {});
