#pragma once

#include <QWidget>

class QVariantAnimation;

// The running scan's progress: an accent capsule over a faint track, at
// least 6 wide, easing to each new fraction.
class ScanProgress : public QWidget {
    Q_OBJECT
public:
    explicit ScanProgress(QWidget* parent = nullptr);

    void setFraction(double fraction, bool animated);
    double fraction() const { return m_fraction; }
    // The width of the accent drawn right now.
    double filled() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    double m_shown = 0;
    QVariantAnimation* m_ease;
};
