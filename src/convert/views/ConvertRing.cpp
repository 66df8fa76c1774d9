#include "convert/views/ConvertRing.h"

#include "convert/views/ConvertRingView.h"
#include "frame/Timers.h"
#include "platform/MainThread.h"
#include "platform/PointerQuery.h"
#include "platform/views/ShapedWindow.h"

#include <QScreen>
#include <QWidget>

ConvertRing::ConvertRing(std::shared_ptr<PointerQuery> pointer, Timers& timers, QObject* parent)
    : QObject(parent)
    , m_pointer(std::move(pointer))
    , m_timers(timers)
{
}

ConvertRing::~ConvertRing()
{
    hide(false);
}

void ConvertRing::show(QWidget* around, const QList<QUrl>& urls, const QList<Converter::Target>& targets,
                       OnPick onPick, bool stillPictures)
{
    hide(false);
    m_picked = false;
    m_onPick = std::move(onPick);

    // A panel still fading out from an earlier showing reports nothing.
    const int showing = ++m_showing;
    auto* panel = new ConvertRingView(RingModel{int(urls.size()), targets},
                                      guarded(this, [this, targets, showing](int bubble) {
                                          if (showing == m_showing)
                                              pick(bubble < 0 ? std::nullopt : std::optional(targets.value(bubble)));
                                      }));
    panel->stillPictures = stillPictures;
    if (around) {
        std::optional<QRect> visible;
        if (QScreen* screen = around->screen())
            visible = screen->availableGeometry();
        panel->setGeometry(RingModel::panelRect(around->frameGeometry(), visible));
    }
    if (shape)
        new ShapedWindow(panel, shape);
    panel->show();
    // Above the monster and above its speech bubble, which would take the drag.
    panel->raise();
    panel->startEntrance(1.2);
    fade(panel, true);
    m_panel = panel;

    auto* watch = new QObject(this);
    m_watch = watch;
    m_timers.schedule(QStringLiteral("ringWatch"), RingModel::kWatchMs, RingModel::kWatchMs, watch,
                      [this] { watchStep(); });
}

void ConvertRing::watchStep()
{
    if (!m_panel)
        return;
    // A speech bubble shown meanwhile would cover bubbles and take the drag.
    m_panel->raise();
    if (!m_pointer || !m_pointer->available())
        return;
    const PointerQuery::State pointer = m_pointer->state();
    if (!pointer.valid)
        return;
    if (RingModel::stays(pointer.position, pointer.left, QRectF(m_panel->geometry()).center()))
        return;
    delete m_watch;
    // A drop that ends the drag lands on its bubble first. A ring shown
    // anew meanwhile is not this one's to close.
    QPointer<ConvertRingView> panel = m_panel;
    m_timers.schedule(QStringLiteral("ringClose"), RingModel::kCloseDelayMs, 0, this, [this, panel] {
        if (panel && panel == m_panel && !m_picked)
            hide(true);
    });
}

void ConvertRing::pick(const std::optional<Converter::Target>& target)
{
    if (m_picked)
        return;
    m_picked = true;
    const OnPick onPick = m_onPick;
    hide(true);
    if (onPick)
        onPick(target);
}

void ConvertRing::hide(bool animated)
{
    delete m_watch;
    if (!m_panel)
        return;
    std::exchange(m_panel, nullptr)->dismiss(animated);
}
