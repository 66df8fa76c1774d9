#pragma once

#include <QObject>
#include <QPointF>

#include <memory>

class QVariantAnimation;
class QWidget;
class WindowShape;

// A pink ring that expands and fades where the scripted pointer clicks.
// Never takes a click.
class ClickRipple : public QObject {
    Q_OBJECT
public:
    explicit ClickRipple(QObject* parent = nullptr);
    ~ClickRipple() override;

    // One ripple centred on the screen point.
    void show(QPointF at);

    static constexpr int kSide = 70;
    static constexpr int kDurationMs = 550;
    static constexpr int kVisibleMs = 600;

    QWidget* window() const;
    // Cuts the window to what it paints whenever no compositing manager runs.
    void shapeWith(std::shared_ptr<WindowShape> shape);
    QVariantAnimation* animation() const { return m_animation; }
    // Counts the ripples; each takes its window away only if it is still the newest.
    int generation() const { return m_generation; }

private:
    class RingView;
    RingView* m_view = nullptr;
    QVariantAnimation* m_animation = nullptr;
    int m_generation = 0;
};
