#pragma once

#include <QColor>

class PillLabel;
class QString;
class QWidget;

// The capsule button style of every panel. Callers choose the colours: the
// belly view's primary buttons are tongue on bottom (small), its secondary
// ones ink on surface.
struct Pill {
    QColor fill;
    QColor text;
    bool small = false;

    // Font size, and padding left/right and top/bottom.
    int fontSize() const { return small ? 12 : 13; }
    int padX() const { return small ? 10 : 14; }
    int padY() const { return small ? 5 : 7; }

    // A button drawn in this style.
    PillLabel* makeBody(const QString& label, QWidget* parent = nullptr) const;
};
