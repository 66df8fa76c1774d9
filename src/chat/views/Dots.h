#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The typing indicator: three lavender dots bobbing one after another while
// a request runs. It ticks only while shown.
class Dots : public QWidget {
    Q_OBJECT
public:
    explicit Dots(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool on() const { return m_timer.isActive(); }
    // Dot `i`'s vertical shift in points at `ms` after the row appeared:
    // eased between -3 and +3 over 0.45 s each way, dot i starting i × 0.15 s late.
    static double shift(int i, qint64 ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};
