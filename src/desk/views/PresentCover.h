#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QScreen;

// One screen's cover in present mode: the desktop's picture filling the
// screen, or a plain colour, just above the desktop's icons and below every
// app window; clicks go through to the desktop.
class PresentCover : public QWidget {
public:
    // The colour of a screen without a picture.
    static QColor fallbackColour() { return QColor::fromRgbF(0.16f, 0.10f, 0.30f); }

    // `picture` may be null: then `colour` fills the screen.
    PresentCover(QScreen* screen, const QImage& picture, const QColor& colour);

    // What the cover shows, at the screen's size.
    const QImage& shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_shown;
};
