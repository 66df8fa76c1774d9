#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// A gauge of the machine page: a dial whose arc shows a fraction in its
// level's colour with the percent in the middle, beside a title and a
// detail line, on a faint rounded card.
class MachineRing : public QWidget {
    Q_OBJECT
public:
    explicit MachineRing(QWidget* parent = nullptr);

    // A new value glides there over 0.6 s unless `animated` is false.
    void setValue(double value, bool animated);
    void setTexts(const QString& title, const QString& detail);

    double value() const { return m_value; }
    // The value the arc is drawn at right now.
    double shown() const { return m_shown; }
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }

    QSize sizeHint() const override { return {180, 88}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
    double m_shown = 0;
    QString m_title;
    QString m_detail;
    QVariantAnimation* m_glide;
    QElapsedTimer m_frame;
};
