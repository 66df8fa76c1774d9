#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>

class QSequentialAnimationGroup;
class QWidget;
class WindowShape;

// A paw in the monster's colour that carries a file icon from the monster to
// a point on the screen, lets go of it there and flies back. Never takes a
// click. One carry at a time: start the next after `finished`.
class Hand : public QObject {
    Q_OBJECT
public:
    explicit Hand(QObject* parent = nullptr);
    ~Hand() override;

    // `from` and `to` are screen points where the held icon's centre starts
    // and ends. `drop` runs on arrival, `finished` once the paw is back.
    void carry(const QImage& icon, const QColor& color, QPointF from, QPointF to,
               std::function<void()> drop, std::function<void()> finished);

    static constexpr int kSide = 150;
    // The held icon's centre in the paw window.
    static constexpr QPointF kGrip{75, 116};
    static constexpr int kPauseMs = 250;
    static constexpr int kReturnMs = 350;
    // Seconds from start to arrival: faster over short distances.
    static double flightSeconds(QPointF from, QPointF to);

    QWidget* window() const;
    // Cuts the window to what it paints whenever no compositing manager runs.
    void shapeWith(std::shared_ptr<WindowShape> shape);
    bool holding() const;
    // The running carry (flight, pause at the target, return), for tests.
    QSequentialAnimationGroup* animation() const { return m_group; }

private:
    class PawView;
    PawView* m_paw = nullptr;
    QSequentialAnimationGroup* m_group = nullptr;
};
