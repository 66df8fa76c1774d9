/*
 * Covers one screen with a picture laid over a plain colour, composed once in the constructor and
 * then only copied to the window on each repaint.
 */
#include "automation/views/PresentCover.h"

#include "automation/PresentMode.h"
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
    setGeometry(frame);
    // Drawn once at the screen's size, so a repaint costs one copy.
    m_shown = QImage(frame.size(), QImage::Format_RGB32);
    // The fill comes first because a new QImage holds uninitialised pixels; with a null picture
    // this colour is the whole cover.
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
    painter.drawImage(rect(), m_shown);
}
