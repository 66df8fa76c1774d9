/*
 * Runs the animated monster as a widget. A timer ticks at about the display's refresh rate while
 * the view is visible and uncovered; each tick reads the pointer, advances the motion state, then
 * builds a draw list and renders it offscreen into an image, which paintEvent() copies to the
 * window. Mouse and drag events change the same motion state, and the picture follows at a later
 * tick. Vanishing and appearing are action sequences on scene nodes, each closed by a timer that
 * settles the opacity and calls the completion.
 */
#include "mascot/views/MonsterView.h"

#include "scene/Actions.h"
#include "scene/OffscreenRenderer.h"
#include "scene/ParticleEmitter.h"

#include "platform/FileOps.h"
#include "platform/OverlayWindow.h"
#include "platform/WindowOcclusion.h"
#include "platform/views/ShapedWindow.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Only files of this machine are food; folders are files too.
QList<QUrl> localFiles(const QMimeData* mime)
{
    QList<QUrl> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            files << url;
    }
    return files;
}

bool writePng(const QImage& image, const QString& path)
{
    if (image.isNull() || path.isEmpty())
        return false;
    // Encoded in memory first, so that a failed encoding leaves nothing at the path.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    return FileOps::createExclusive(path, png).ok();
}

} // namespace

MonsterView::MonsterView(QWidget* parent, QSize size, std::shared_ptr<WindowOcclusion> occlusion)
    : QWidget(parent)
    , m_occlusion(occlusion ? std::move(occlusion) : WindowOcclusion::system())
{
    resize(size);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &MonsterView::tick);
    // A child, so that tests can find it and fire it without waiting.
    m_holdTimer.setParent(this);
    m_holdTimer.setObjectName(QStringLiteral("holdTimer"));
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kHoldMs);
    connect(&m_holdTimer, &QTimer::timeout, this, &MonsterView::holdFired);
    connect(m_occlusion.get(), &WindowOcclusion::coveredChanged, this, [this](QWindow* w, bool covered) {
        // The signal carries the window it is about, which may be another one. Before this view's
        // window has a handle both sides could be null, hence the test of w.
        if (w && w == window()->windowHandle()) {
            m_covered = covered;
            updateAnimation();
        }
    });
    setAcceptDrops(true);
}

MonsterView::~MonsterView() = default;

double MonsterView::mediaTime()
{
    // One clock for all views. It starts at the first call, which returns just over 1.0.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0: a last time of 0 means "no tick yet".
    return 1.0 + double(clock.nsecsElapsed()) / 1e9;
}

void MonsterView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The signal reports changes, so the present state is asked for once here, before
    // updateAnimation() uses it.
    if (QWindow* w = window()->windowHandle()) {
        m_occlusion->watch(w);
        m_covered = m_occlusion->covered(w);
    }
    // The first paint shows the monster, never an empty window.
    if (m_frame.isNull())
        drawFrame(true);
    else
        m_gate.invalidate();
    updateAnimation();
}

void MonsterView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}

void MonsterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The old frame has the wrong size now, so a new one is drawn without waiting for the tick. A
    // hidden view leaves that to showEvent().
    if (isVisible())
        drawFrame(false);
}

void MonsterView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // As its own window it replaces every pixel, the clear ones too; inside
    // a page it lies over what the page painted.
    if (isWindow()) {
        // Source mode copies the alpha too; with normal blending the previous picture would stay
        // visible under the clear pixels.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (m_frame.isNull() || m_frame.deviceIndependentSize() != QSizeF(size()))
            p.fillRect(rect(), Qt::transparent);
    }
    if (!m_frame.isNull()) {
        p.drawImage(QPointF(0, 0), m_frame);
        // The signal comes once, after a real frame was painted and not after the empty fill
        // above.
        if (!m_framePainted) {
            m_framePainted = true;
            emit firstFramePainted();
        }
    }
}

void MonsterView::updateAnimation()
{
    if (isVisible() && !m_covered)
        startAnimation();
    else
        stopAnimation();
}

void MonsterView::startAnimation()
{
    if (m_timer.isActive())
        return;
    // Once per refresh of the display it is on.
    const qreal hz = screen() ? screen()->refreshRate() : 60;
    // 60 Hz gives 17 ms and 144 Hz gives 7. A rate of 0 counts as 1, and the limits of 4 and 50 ms
    // keep the timer between 250 and 20 ticks a second.
    m_timer.setInterval(std::clamp(int(std::lround(1000.0 / std::max<qreal>(hz, 1))), 4, 50));
    m_timer.start();
}

void MonsterView::stopAnimation()
{
    m_timer.stop();
    // The first tick after a pause takes the longest step, not the pause.
    m_monster.state().lastTime = 0;
}

void MonsterView::tick()
{
    MonsterMotion::Pointer pointer;
    if (QWidget* w = window(); w && w->isVisible()) {
        pointer.hasWindow = true;
        pointer.frame = QRectF(w->frameGeometry());
        if (m_pressed && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            // Pressed on this window, the pointer is ours until the release:
            // no round trip to the server, which a drag keeps busy moving us.
            pointer.position = m_pointer;
            pointer.buttonDown = true;
        } else if (const auto p = OverlayWindow::pointer(); p.valid) {
            // The server knows the buttons pressed over other programs' windows too.
            pointer.position = QPointF(p.position);
            pointer.buttonDown = p.anyButton();
        } else {
            pointer.position = QPointF(QCursor::pos());
            pointer.buttonDown = QGuiApplication::mouseButtons() != Qt::NoButton;
        }
    }
    const auto result = m_monster.tick(mediaTime(), pointer);
    if (result.tickled && onTickle)
        onTickle();
    // Not forced: when nothing visible has changed, the gate keeps the last frame.
    drawFrame(false);
}

bool MonsterView::prepareRenderer()
{
    // One attempt only: after a failure each tick would otherwise build a renderer again.
    if (!m_rendererTried) {
        m_rendererTried = true;
        m_renderer = std::make_unique<scene::OffscreenRenderer>();
        m_rendererReady = m_renderer->available();
        // The budget is made only when the renderer is ready. drawFrame() relies on that and uses
        // m_budget without a check.
        if (!m_rendererReady)
            qWarning("monster view: no OpenGL renderer: %s", qPrintable(m_renderer->errorString()));
        else
            m_budget.emplace(m_renderer->isSoftware());
    }
    return m_rendererReady;
}

scene::RenderQuality MonsterView::quality() const
{
    return m_budget ? m_budget->quality() : scene::RenderQuality::full();
}

void MonsterView::drawFrame(bool force)
{
    if (!prepareRenderer())
        return;
    const qreal dpr = devicePixelRatioF();
    // Rendered in device pixels: a 200 × 200 view at a ratio of 1.5 gives 300 × 300.
    const QSize pixels(qRound(width() * dpr), qRound(height() * dpr));
    if (pixels.isEmpty())
        return;
    const scene::Scene& sc = m_monster.scene();
    const scene::RenderQuality q = quality();
    const scene::DrawList list =
        scene::DrawList::build(sc, float(pixels.width()) / float(pixels.height()), q.everyFurLayer);
    // The gate is given everything the picture is made from. If it asks for no new frame the old
    // image stays up to date, so it counts as current but not as drawn.
    if (!force && !m_gate.needsFrame(list, sc.background, pixels)) {
        ++m_framesCurrent;
        return;
    }
    QElapsedTimer took;
    took.start();
    QImage image = m_renderer->render(list, sc.background, pixels, q);
    // The old frame stays on show, and the gate is not told of a drawn one, so a later tick tries
    // again.
    if (image.isNull())
        return;
    // A slower machine gets a simpler picture: the next frame is drawn anew.
    m_lastFrameMs = double(took.nsecsElapsed()) / 1e6;
    if (m_budget->frameTook(m_lastFrameMs))
        m_gate.invalidate();
    else
        m_gate.drawn(list, sc.background, pixels);
    // With the ratio set, 300 pixels cover 200 units, which is the size paintEvent() compares and
    // draws.
    image.setDevicePixelRatio(dpr);
    m_frame = std::move(image);
    ++m_framesDrawn;
    ++m_framesCurrent;
    update();
    // Only after m_frame is replaced: the window is cut to the picture it now shows.
    if (m_shaped && m_shaped->active())
        m_shaped->follow(m_frame);
}

void MonsterView::shapeWith(std::shared_ptr<WindowShape> shape)
{
    // The old shaper goes first, so that two never work on one window. The new one is given the
    // window the view is in at this call.
    delete m_shaped;
    m_shaped = new ShapedWindow(window(), std::move(shape), ShapedWindow::Source::Frames, this);
    m_shaped->onNeedFrame = [this] { drawFrame(true); };
}

void MonsterView::applySkin(const QColor& body, const QColor& belly)
{
    m_monster.applySkin(body, belly);
}

void MonsterView::applyLook(const Look& look)
{
    m_monster.applyLook(look);
}

void MonsterView::react(Reaction reaction)
{
    MonsterMotion::react(m_monster.state(), reaction, mediaTime());
    if (reaction != Reaction::Burp)
        return;
    // The mouth opens 0.9 s after the reaction and closes 0.4 s later, at 1.3 s. With `this` as
    // context, neither timer fires once the view is gone.
    QTimer::singleShot(900, this, [this] {
        MonsterMotion::burpOpen(m_monster.state(), mediaTime());
        QTimer::singleShot(400, this, [this] { m_monster.state().mouthTarget = 0; });
    });
}

void MonsterView::showMood(Mood mood, double seconds)
{
    MonsterMotion::show(m_monster.state(), mood, seconds, mediaTime());
}

void MonsterView::gulp()
{
    MonsterMotion::gulp(m_monster.state());
}

void MonsterView::wake()
{
    MonsterMotion::wake(m_monster.state());
}

void MonsterView::reach(double seconds)
{
    MonsterMotion::reach(m_monster.state(), seconds, mediaTime());
}

void MonsterView::setMouth(bool open)
{
    MonsterMotion::setMouth(m_monster.state(), open);
}

void MonsterView::openMouthBriefly()
{
    m_monster.state().mouthTarget = 1;
    QTimer::singleShot(350, this, [this] { m_monster.state().mouthTarget = 0; });
}

QImage MonsterView::renderImage(int size) const
{
    // A renderer of its own leaves the view's frame, gate and budget untouched, and the view need
    // not have been shown.
    scene::OffscreenRenderer renderer;
    return renderer.render(m_monster.scene(), QSize(size, size), 4);
}

void MonsterView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // A press can become a click, a hold or a drag; the hold timer, the first move and the release
    // decide which.
    m_pressed = true;
    m_holding = false;
    m_holdTimer.start();
    // Global coordinates, because local ones would shift with the window while it is dragged.
    m_dragStartMouse = event->globalPosition();
    m_pointer = m_dragStartMouse;
    m_dragStartOrigin = window() ? window()->pos() : QPoint();
    m_lastDragX = m_dragStartMouse.x();
    m_lastDragTime = mediaTime();
}

void MonsterView::holdFired()
{
    auto& s = m_monster.state();
    if (s.dragging)
        return;
    // From here until the release, moves no longer drag the window, and the release calls
    // onHoldEnd instead of onClick.
    m_holding = true;
    s.squishS.v -= 4; // a quick stretch upward
    if (onHoldStart)
        onHoldStart();
}

void MonsterView::mouseMoveEvent(QMouseEvent* event)
{
    // Kept up to date during a hold as well, because tick() takes the pointer from here while the
    // button is down.
    if (m_pressed)
        m_pointer = event->globalPosition();
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || m_holding)
        return;
    event->accept();
    auto& s = m_monster.state();
    const QPointF p = event->globalPosition();
    // Within the slop the timer runs on, but holdFired() then finds `dragging` set and does
    // nothing.
    if (QLineF(p, m_dragStartMouse).length() > kClickSlop)
        m_holdTimer.stop();
    const double now = mediaTime();
    // Two moves can arrive at almost the same time; the floor of 4 ms keeps the division from
    // giving huge speeds.
    const double dt = std::max(now - m_lastDragTime, 0.004);
    // Pixels per second, smoothed by taking 40 % of the difference each time: a steady 8 px per 16
    // ms is 500, so from rest the value goes to 200, then 320.
    s.dragVelX += ((p.x() - m_lastDragX) / dt - s.dragVelX) * 0.4;
    m_lastDragX = p.x();
    m_lastDragTime = now;
    // Any move, however small, rules out the hold.
    s.dragging = true;
    s.asleep = false;
    s.idleTime = 0;
    // The whole offset is added to the starting place, so rounding errors do not add up: from
    // (100, 100), a mouse 30 right and 5 up gives (130, 95).
    if (QWidget* w = window())
        w->move(m_dragStartOrigin + (p - m_dragStartMouse).toPoint());
}

void MonsterView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The flags of the gesture are cleared before a callback runs, so the callback finds it
    // finished.
    m_pressed = false;
    m_holdTimer.stop();
    auto& s = m_monster.state();
    if (m_holding) {
        m_holding = false;
        s.dragging = false;
        if (onHoldEnd)
            onHoldEnd();
        return;
    }
    s.dragging = false;
    // A drag shorter than the slop has moved the window a little and still counts as a click.
    if (QLineF(event->globalPosition(), m_dragStartMouse).length() < kClickSlop) {
        s.squishS.v += 5; // a squash
        if (onClick)
            onClick();
    }
}

void MonsterView::wheelEvent(QWheelEvent* event)
{
    QWidget* w = window();
    if (!w)
        return;
    event->accept();
    // Touchpads report points; a wheel notch (120) counts 12 points.
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y() / 10.0;
    if (delta == 0)
        return;
    const QRect old = w->geometry();
    // The side comes from the width alone and the window becomes a square: 200 wide and one notch
    // give 212.
    const int side = int(std::clamp(old.width() + delta, double(kMinSide), double(kMaxSide)));
    const QPointF centre(old.x() + old.width() / 2.0, old.y() + old.height() / 2.0);
    // The centre stays in place: a window 200 wide at x = 100 has its centre at 200 and, once 212
    // wide, starts at 94.
    w->setGeometry(QRect(QPoint(qRound(centre.x() - side / 2.0), qRound(centre.y() - side / 2.0)), QSize(side, side)));
    // Without a layout the view is not resized along with its window, so it is done by hand.
    if (w != this && !w->layout())
        setGeometry(QRect(QPoint(), QSize(side, side)));
}

void MonsterView::contextMenuEvent(QContextMenuEvent* event)
{
    if (contextMenu) {
        event->accept();
        // popup() returns at once, so the handler does not wait for the menu to close.
        contextMenu->popup(event->globalPos());
    }
}

void MonsterView::dragEnterEvent(QDragEnterEvent* event)
{
    auto& s = m_monster.state();
    s.asleep = false;
    s.idleTime = 0;
    // -1 is the resting value: chewing stops as the mouth opens.
    s.chewTime = -1;
    s.squishS.v -= 3;
    s.mouthTarget = 1;
    const QList<QUrl> files = localFiles(event->mimeData());
    // The mouth opens for anything dragged in, but the callback hears only of local files.
    if (!files.isEmpty() && onDragEnter)
        onDragEnter(files);
    // Accepted in every case so that the mouth closes again on leaving; the
    // drop decides. Always a copy: after a move drop a file manager deletes
    // the source itself, and the belly moves the file on its own.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MonsterView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MonsterView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_monster.state().mouthTarget = 0;
    event->accept();
}

void MonsterView::dropEvent(QDropEvent* event)
{
    // Comes before the checks, so that the mouth closes after a refused drop too.
    m_monster.state().mouthTarget = 0;
    const QList<QUrl> files = localFiles(event->mimeData());
    // A source that offers only a move would delete the file after the drop.
    if (files.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Of a mixed drop only the local files arrive: two files and a web address give a list of two.
    if (onEat)
        onEat(files);
}

bool MonsterView::saveSnapshot(const QString& path) const
{
    if (m_frame.isNull())
        return false;
    // Changing the ratio on a copy leaves m_frame with the one that paintEvent() needs.
    QImage shot = m_frame;
    shot.setDevicePixelRatio(1);
    return writePng(shot, path);
}

bool MonsterView::saveHiRes(const QString& path, int size, double yaw)
{
    scene::Scene& sc = m_monster.scene();
    if (!sc.root() || size <= 0)
        return false;
    // This changes the live scene. The method does not return to the event loop before it is done,
    // so no timer tick draws the view in between.
    auto& s = m_monster.state();
    // Neutral face: eyes centred and open, no lean; the springs ease back later.
    s.lookX.x = 0;
    s.lookY.x = 0;
    s.leanS.x = 0;
    s.blink = 0;
    m_monster.applyPose();
    const auto& parts = m_monster.nodes().parts;
    if (yaw != 0 && parts) {
        // The yaw goes on top of the present angles; applyPose() below writes the pose again to
        // take it back.
        glm::vec3 e = parts->eulerAngles();
        e.y += float(yaw);
        parts->setEulerAngles(e);
    }
    const QColor background = sc.background;
    // The background belongs to the scene the view draws from, so it is cleared for this picture
    // only and put back right after.
    sc.background = QColor(0, 0, 0, 0);
    scene::OffscreenRenderer renderer;
    const QImage image = renderer.render(sc, QSize(size, size), 4);
    sc.background = background;
    if (yaw != 0)
        m_monster.applyPose();
    return writePng(image, path);
}

void MonsterView::vanish(std::function<void()> completion)
{
    const scene::NodePtr& root = m_monster.scene().root();
    // Already gone, or nothing to hide: the completion is still called, at once.
    if (invisible || !root) {
        if (completion)
            completion();
        return;
    }
    using scene::Actions;
    invisible = true;
    m_monster.state().asleep = false;
    m_monster.state().idleTime = 0;

    // The cloak starts above its resting place, smaller, tilted and fully clear, and the first
    // actions bring it down.
    const scene::NodePtr cloak = makeCloak();
    cloak->position = {0, 3.9f, 0.15f};
    cloak->opacity = 0;
    cloak->scale = glm::vec3(0.8f);
    cloak->setEulerAngles({0, 0, 0.28f});
    root->addChild(cloak);
    m_cloakNode = cloak;

    QPointer<MonsterView> self(this);
    // The action is kept by the cloak node itself; a strong pointer inside it would keep the node
    // alive in a circle.
    std::weak_ptr<scene::Node> weakCloak = cloak;
    // The glow rises from 0.18 to 1.08 after 0.7 s and is back at 0.18 after 1.4 s. The tip has
    // the cone's material and glows along.
    const auto glow = [](scene::Node& node, double t) {
        if (node.geometry)
            node.geometry->firstMaterial()->emissionIntensity = float(0.18 + 0.9 * std::sin(M_PI * t / 1.4));
    };
    // The cloak is down after 0.95 s and bounces until 1.25 s; then the sparkles start, and the
    // glow lasts until 2.65 s.
    cloak->runAction(Actions::sequence({
        Actions::timed(Actions::group({Actions::fadeIn(0.3), Actions::moveTo({0, 0.1f, 0.15f}, 0.95),
                                       Actions::scaleTo(1, 0.95), Actions::rotateTo({0, 0, 0}, 0.95)}),
                       scene::Timing::EaseIn),
        Actions::sequence({Actions::moveBy({0, -0.07f, 0}, 0.12), Actions::moveBy({0, 0.07f, 0}, 0.18)}),
        Actions::run([self, weakCloak] {
            if (auto c = weakCloak.lock(); self && c)
                self->sparkle(c, 420);
        }),
        Actions::group({Actions::custom(1.4, glow), Actions::sequence({Actions::wait(0.35), Actions::fadeOut(1.05)})}),
    }));
    // Starts at 1.6 s together with the cloak's own fade (1.25 + 0.35) and ends at 2.6 s.
    for (const auto& node : {m_monster.nodes().rig, m_monster.nodes().shadowNode})
        node->runAction(Actions::sequence({Actions::wait(1.6), Actions::fadeOut(1.0)}));

    // The completion is owed even when the view is gone by then.
    QTimer::singleShot(2850, qApp, [self, completion = std::move(completion)] {
        // At 2.85 s both fades are due to be over, the monster's at 2.6 s and the cloak's at 2.65
        // s.
        if (self && self->m_cloakNode) {
            self->m_cloakNode->removeFromParent();
            self->m_cloakNode.reset();
        }
        // Slow frames can leave the fade behind the clock: the monster is gone now.
        if (self)
            self->settleOpacity(0);
        if (completion)
            completion();
    });
}

void MonsterView::appear(std::function<void()> completion)
{
    const scene::NodePtr& root = m_monster.scene().root();
    if (!invisible || !root) {
        if (completion)
            completion();
        return;
    }
    using scene::Actions;
    invisible = false;
    m_monster.state().asleep = false;
    m_monster.state().idleTime = 0;
    for (const auto& node : {m_monster.nodes().rig, m_monster.nodes().shadowNode}) {
        // A fade left over from vanish() would go on changing the opacity, so it goes before the
        // nodes are set to clear.
        node->removeAllActions();
        node->opacity = 0;
    }

    const scene::NodePtr cloak = makeCloak();
    cloak->position = {0, 0.1f, 0.15f};
    cloak->opacity = 0;
    root->addChild(cloak);
    m_cloakNode = cloak;
    sparkle(cloak, 380);
    // The cloak is opaque at 0.45 s, lifts from 0.65 s and removes itself at 1.7 s. The monster's
    // quick fade at 0.5 s falls between the first two, while the cloak still stands in place.
    cloak->runAction(Actions::sequence({
        Actions::fadeIn(0.45),
        Actions::wait(0.2),
        Actions::timed(Actions::group({Actions::moveTo({0.2f, 4.1f, 0.15f}, 1.05), Actions::rotateTo({0, 0, -0.35f}, 1.05),
                                       Actions::scaleTo(0.8f, 1.05),
                                       Actions::sequence({Actions::wait(0.5), Actions::fadeOut(0.55)})}),
                       scene::Timing::EaseOut),
        Actions::removeFromParent(),
    }));
    // The monster is there when the cloak lifts.
    for (const auto& node : {m_monster.nodes().rig, m_monster.nodes().shadowNode})
        node->runAction(Actions::sequence({Actions::wait(0.5), Actions::fadeIn(0.05)}));

    QPointer<MonsterView> self(this);
    // At 1.3 s the monster has long faded in and the cloak is still lifting, so the completion
    // does not wait for the cloak to go.
    QTimer::singleShot(1300, qApp, [self, completion = std::move(completion)] {
        if (self) {
            self->settleOpacity(1);
            auto& s = self->m_monster.state();
            s.hopsLeft = 2; // the happy hop
            s.hopTime = -0.1;
            s.squishS.x = 0.6;
            // Drops only the view's own pointer; the scene keeps the node until its last action.
            self->m_cloakNode.reset(); // it removes itself
        }
        if (completion)
            completion();
    });
}

void MonsterView::settleOpacity(float opacity)
{
    for (const auto& node : {m_monster.nodes().rig, m_monster.nodes().shadowNode}) {
        // Actions go first, or a running fade would write over the value set here.
        node->removeAllActions();
        node->opacity = opacity;
    }
}

scene::NodePtr MonsterView::makeCloak()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is handed to the material.
        QPainter p(&image);
        QLinearGradient fall(0, 0, 0, 256);
        fall.setColorAt(0, QColor::fromRgbF(0.62f, 0.68f, 0.86f));
        fall.setColorAt(0.5, QColor::fromRgbF(0.36f, 0.4f, 0.7f));
        fall.setColorAt(1, QColor::fromRgbF(0.22f, 0.2f, 0.48f));
        p.fillRect(image.rect(), fall);
        // Ten stripes, 25.6 px apart and 14 wide: the last runs from 230.4 to 244.4 and stays
        // inside the 256.
        for (int i = 0; i < 10; ++i) {
            const double x = 25.6 * i;
            QLinearGradient stripe(x, 0, x + 14, 0);
            stripe.setColorAt(0, QColor(255, 255, 255, 0));
            stripe.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.16f));
            stripe.setColorAt(1, QColor(255, 255, 255, 0));
            p.fillRect(QRectF(x, 0, 14, 256), stripe);
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        auto* random = QRandomGenerator::global();
        for (int i = 0; i < 70; ++i) {
            const double x = random->bounded(256.0), y = random->bounded(256.0);
            // Radii run from 0.6 to 1.8 px. Places, sizes and opacities are drawn anew for each
            // cloak.
            const double r = 0.6 + random->bounded(1.2);
            p.setBrush(QColor::fromRgbF(1, 1, 1, float(0.4 + random->bounded(0.55))));
            p.drawEllipse(QRectF(x, y, 2 * r, 2 * r));
        }
    }
    auto material = scene::Material::make();
    material->setDiffuse(image);
    material->emission = QColor::fromRgbF(0.45f, 0.5f, 0.95f);
    material->emissionIntensity = 0.18f;
    material->specular = QColor(255, 255, 255, 255);
    material->shininess = 0.9f;
    material->doubleSided = true;
    material->lightingModel = scene::LightingModel::Blinn;

    auto cone = scene::Geometry::cone(0.2f, 1.55f, 2.75f, 48);
    // Cone and tip get the same material, so one change of its glow shows on both.
    cone->setMaterials({material});
    auto cloak = scene::Node::make(cone);
    cloak->name = QStringLiteral("cloak");
    cloak->renderingOrder = 60;
    auto sphere = scene::Geometry::sphere(0.46f);
    sphere->setMaterials({material});
    auto tip = scene::Node::make(sphere);
    tip->position = {0, 1.38f, 0};
    tip->scale = {1, 1.2f, 1};
    cloak->addChild(tip);
    return cloak;
}

void MonsterView::sparkle(const scene::NodePtr& node, double amount)
{
    // Painted once, at the first burst, and used again by later ones.
    static const QImage dot = [] {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QRadialGradient glow(16, 16, 16);
        glow.setColorAt(0, Qt::white);
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(image.rect(), glow);
        return image;
    }();
    scene::ParticleEmitter::Config config;
    config.image = dot;
    config.birthRate = amount;
    config.emissionDuration = 0.5;
    // A single burst of half a second, not a steady stream.
    config.loops = false;
    config.lifeSpan = 0.9;
    config.lifeSpanVariation = 0.4;
    config.size = 0.045;
    config.sizeVariation = 0.03;
    config.velocity = 0.7;
    config.velocityVariation = 0.5;
    config.spreadingAngle = 180;
    config.color = QColor::fromRgbF(0.85f, 0.9f, 1.0f);
    config.blend = scene::BlendMode::Add;
    // The emitter gets the node's own shape, here the cone; the tip is a child node and takes no
    // part.
    config.shape = node->geometry;
    config.acceleration = {0, 0.6f, 0}; // the sparkles rise
    // A new seed for each burst, so that they do not all look alike.
    config.seed = QRandomGenerator::global()->generate();
    scene::ParticleEmitter::attach(node, config);
}
