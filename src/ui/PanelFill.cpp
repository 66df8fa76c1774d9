/*
 * Carries a height down the widget tree in dynamic properties. One property holds the panel height
 * on a root, the other marks a filling widget and holds its extra height; refill() combines them
 * into a minimum height. setPanelHeight() reaches only the widgets below the root at that moment,
 * so one added later needs its own apply().
 */
#include "ui/PanelFill.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kHeight = "panelHeight";
constexpr const char* kFillExtra = "nomletPanelFillExtra"; // set on widgets that fill

void refill(QWidget* widget)
{
    const QVariant extra = widget->property(kFillExtra);
    if (!extra.isValid())
        return;
    // A panel height of 600 and an extra of 24 give 576 + 24 = 600. With no height known the
    // minimum goes back to 0.
    const std::optional<double> min = PanelFill(true).minimumHeight(PanelFill::panelHeight(widget));
    widget->setMinimumHeight(min ? int(std::ceil(*min + extra.toDouble())) : 0);
}

} // namespace

std::optional<double> PanelFill::minimumHeight(std::optional<double> panelHeight) const
{
    if (!m_active || !panelHeight)
        return std::nullopt;
    return std::max(0.0, *panelHeight - 24);
}

void PanelFill::apply(QWidget* widget, double extra) const
{
    if (!m_active) {
        // Setting an invalid QVariant removes the property, so refill() skips this widget from now
        // on.
        widget->setProperty(kFillExtra, QVariant());
        widget->setMinimumHeight(0);
        return;
    }
    widget->setProperty(kFillExtra, extra);
    refill(widget);
}

std::optional<double> PanelFill::panelHeight(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHeight);
        if (v.isValid())
            return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    }
    return std::nullopt;
}

void PanelFill::setPanelHeight(QWidget* root, std::optional<double> height)
{
    root->setProperty(kHeight, height ? QVariant(*height) : QVariant());
    refill(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        refill(child);
}
