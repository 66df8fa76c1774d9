#pragma once

// A window painted like the hub's panel, for pages rendered on their own in
// screenshot tests. Header only: the support library itself has no widgets.

#include "ui/BellyPanel.h"

#include <QPainter>
#include <QWidget>

class PanelHost : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        BellyPanel::paint(p, rect());
    }
};
