#pragma once

class QWidget;

// Turns a top-level widget into a floating overlay: frameless, translucent,
// above other windows, never taking the keyboard focus, on every workspace
// and out of the task bar. Click-through overlays never receive the mouse.
class Overlay {
public:
    static void prepare(QWidget* widget, bool clickThrough = false);
    // The same for a window that lies below every app window and above the
    // desktop's icons, never takes a click and is opaque.
    static void prepareCover(QWidget* widget);
    static void setClickThrough(QWidget* widget, bool clickThrough);
    // Stacks `widget` directly above `below` (both shown overlays).
    static void raiseAbove(QWidget* widget, QWidget* below);
};
