#pragma once

#include <optional>

class QWidget;

// Lets a panel's card grow to the height the hub gives its pages: the hub
// sets panelHeight on its page area; each active fill below it takes at
// least that height minus 24 and keeps its content at the top.
class PanelFill {
public:
    explicit PanelFill(bool active)
        : m_active(active)
    {
    }

    bool active() const { return m_active; }

    // The minimum height for content under `panelHeight`; nothing when
    // inactive or no height is known.
    std::optional<double> minimumHeight(std::optional<double> panelHeight) const;

    // Applies the minimum height to `widget` now and whenever the
    // panelHeight above it changes (through setPanelHeight).
    void apply(QWidget* widget, double extra = 0) const;

    // The value nearest above `widget` (itself included), set by
    // setPanelHeight; nothing when none is set.
    static std::optional<double> panelHeight(const QWidget* widget);
    static void setPanelHeight(QWidget* root, std::optional<double> height);

private:
    bool m_active;
};
