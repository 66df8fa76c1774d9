#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QImage;
class QWidget;
class WindowShape;

// Cuts a translucent top-level window to what it shows while no compositing
// manager runs (its clear pixels would show black), and makes it whole again
// when one starts. The outline comes from the picture's alpha at a coarse
// grain and goes to the server only when it moved by more than a few pixels.
// A painted window is followed by itself: its picture is grabbed after it
// paints. A window that draws frames of its own hands them to `follow`.
class ShapedWindow : public QObject {
    Q_OBJECT
public:
    enum class Source { Paints, Frames };

    // A child of `parent`, of the window itself when none is given.
    ShapedWindow(QWidget* window, std::shared_ptr<WindowShape> shape, Source source = Source::Paints,
                 QObject* parent = nullptr);
    ~ShapedWindow() override;

    // Shaping now: the window can be shaped and no compositing manager runs.
    bool active() const;
    // The window shows `frame` (all of it, in device pixels).
    void follow(const QImage& frame);
    // Frames: called when shaping starts, for a frame to follow.
    std::function<void()> onNeedFrame;

    // The outline on the server now; nothing while the window is whole.
    std::optional<QRegion> applied() const { return m_applied; }
    // How often the outline went to the server, and what the last outline
    // took from picture to request (ms).
    int updates() const { return m_updates; }
    double lastMs() const { return m_lastMs; }

    // Pixels at least this opaque are kept, in blocks of kBlock × kBlock.
    static constexpr int kMinAlpha = 64;
    static constexpr int kBlock = 2;
    // An outline that differs from the one on the server by at most this
    // many pixels is not sent.
    static constexpr int kSlackPixels = 16;
    static QRegion silhouette(const QImage& frame, int block = kBlock, int minAlpha = kMinAlpha);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void compositingChanged(bool compositing);
    void grabPaint();
    void makeWhole();

    QPointer<QWidget> m_window;
    std::shared_ptr<WindowShape> m_shape;
    Source m_source;
    QTimer m_grab;
    bool m_grabbing = false;
    std::optional<QRegion> m_applied;
    quintptr m_appliedTo = 0;
    int m_updates = 0;
    double m_lastMs = 0;
};
