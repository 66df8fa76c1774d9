#include "desk/PresentMode.h"

#include "desk/RunningProcesses.h"
#include "frame/Timers.h"

#include <algorithm>

PresentMode::PresentMode(Timers& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
}

void PresentMode::show(bool automatic)
{
    if (m_on)
        return;
    m_on = true;
    m_autoOn = automatic;
    if (showCovers)
        showCovers();
    if (onChange)
        onChange(true);
}

void PresentMode::hide(bool automatic)
{
    if (!m_on || (automatic && !m_autoOn))
        return;
    m_on = false;
    m_autoOn = false;
    if (hideCovers)
        hideCovers();
    if (onChange)
        onChange(false);
}

void PresentMode::toggle()
{
    if (m_on)
        hide(false);
    else
        show(false);
}

void PresentMode::startAuto()
{
    if (watching())
        return;
    m_watch = new QObject(this);
    m_timers.schedule(QStringLiteral("presentWatch"), kWatchMs, kWatchMs, m_watch, [this] { tick(); });
}

void PresentMode::stopAuto()
{
    delete m_watch;
    hide(true);
}

void PresentMode::tick()
{
    const bool shared = sharing ? sharing() : isSharing(RunningProcesses::names(), shareProcesses() + extraSharers);
    if (shared && !m_on)
        show(true);
    else if (!shared && m_on)
        hide(true);
}

const QStringList& PresentMode::shareProcesses()
{
    // The host of a meeting's screen share, and the servers that show the
    // running session to others while the user shares it. Servers that run
    // for as long as sharing is merely allowed (the desktops' own remote
    // desktop services) do not say that anyone watches.
    static const QStringList names = {"CptHost", "x11vnc", "krfb", "wayvnc"};
    return names;
}

bool PresentMode::isSharing(const QStringList& running, const QStringList& sharers)
{
    return std::any_of(running.begin(), running.end(), [&](const QString& name) { return sharers.contains(name); });
}

QRectF PresentMode::fill(const QSizeF& screen, const QSizeF& image)
{
    if (image.width() <= 0 || image.height() <= 0)
        return QRectF(QPointF(0, 0), screen);
    const double scale = std::max(screen.width() / image.width(), screen.height() / image.height());
    const QSizeF size = image * scale;
    return QRectF(QPointF((screen.width() - size.width()) * 0.5, (screen.height() - size.height()) * 0.5), size);
}
