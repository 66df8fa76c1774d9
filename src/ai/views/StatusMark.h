#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

// A connection's status mark: a coloured dot by its last probe's outcome,
// or a small spinner while a probe runs.
class StatusMark : public QWidget {
    Q_OBJECT
public:
    explicit StatusMark(QWidget* parent = nullptr);

    void setStatus(const QString& status, bool testing);
    bool spinning() const { return m_testing; }
    QColor colour() const;
    static QColor colourFor(const QString& status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_status;
    bool m_testing = false;
    qreal m_angle = 0;
    QVariantAnimation* m_spin;
};
