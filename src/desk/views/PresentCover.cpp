#include "desk/views/PresentCover.h"

#include "desk/PresentMode.h"
#include "platform/views/Overlay.h"

#include <QPainter>
#include <QScreen>
#include <QWindow>

PresentCover::PresentCover(QScreen* screen, const QImage& picture, const QColor& colour)
{
    Overlay::prepareCover(this);
    if (windowHandle())
        windowHandle()->setScreen(screen);
    const QRect frame = screen->geometry();
    // One row taller than the screen: window managers take a frameless
    // window of exactly the screen's size for an old-style full-screen
    // window and lift it above everything, the monster and the panels too.
    setGeometry(frame.adjusted(0, 0, 0, 1));
    // Drawn once at the screen's size, so a repaint costs one copy.
    m_shown = QImage(frame.size(), QImage::Format_RGB32);
    m_shown.fill(colour);
    if (!picture.isNull()) {
        QPainter painter(&m_shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(PresentMode::fill(QSizeF(frame.size()), QSizeF(picture.size())), picture);
    }
}

void PresentCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_shown);
}
