#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;
class QPainter;

// Small pieces of the belly page: texts in the palette, the dark rounded
// well, capsules and the symbols drawn by hand.
namespace BellyWidgets {

QLabel* label(const QString& text, int pixels, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr);
void setColour(QWidget* widget, const QColor& colour);

// A filled circle with an arrow down (an eating) or up (a spitting).
void paintCircleArrow(QPainter& painter, const QRectF& box, bool down, const QColor& fill, const QColor& arrow);
// The selection badge: a check mark in a lavender circle on a dark ring.
void paintCheckBadge(QPainter& painter, const QPointF& centre, qreal diameter);
// A magnifying glass.
void paintMagnifier(QPainter& painter, const QRectF& box, const QColor& colour);

} // namespace BellyWidgets

// A dark translucent rounded rectangle behind a page area.
class WellFrame : public QWidget {
public:
    explicit WellFrame(qreal radius = 14, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
};

// A centred title and detail line on a well: the page's empty states.
class WellMessage : public WellFrame {
public:
    WellMessage(int minimumHeight, QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& detail);
    QString title() const;
    QString detail() const;

private:
    QLabel* m_title;
    QLabel* m_detail;
};

// One line of text on a capsule (the count badge).
class CapsuleLabel : public QWidget {
public:
    CapsuleLabel(const QFont& font, const QColor& fill, const QColor& text, int padX, int padY, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_fill;
    QColor m_textColour;
    int m_padX;
    int m_padY;
};

// One line of text shortened with an ellipsis to the width it gets.
class ElidedLabel : public QWidget {
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
};
