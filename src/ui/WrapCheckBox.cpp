/*
 * Measures and paints a check box with a wrapping label, leaving the indicator and the focus frame
 * to the style. Both size hints get their height from heightForWidth, which measures through
 * textRect. The painting wraps at the same indent and width, so a change to one of them has to be
 * made in the other, or lines are cut off.
 */
#include "ui/WrapCheckBox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// The width a text of one line would like, at most: the panels are narrower.
constexpr int kPreferredWidth = 300;

} // namespace

WrapCheckBox::WrapCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrapCheckBox::indent() const
{
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
           + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

QRect WrapCheckBox::textRect(int width) const
{
    // At least 1, so that a width below the indent still gives a valid rectangle. The 100000 is
    // merely a height no label reaches.
    const int room = std::max(1, width - indent());
    return fontMetrics().boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text());
}

int WrapCheckBox::heightForWidth(int width) const
{
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // The indicator sets the floor, which matters when the text is empty or its line is lower than
    // the box.
    return std::max(indicator, textRect(width).height());
}

QSize WrapCheckBox::sizeHint() const
{
    const int oneLine = indent() + fontMetrics().horizontalAdvance(text());
    // A line needing 220 with its indent asks for 220; one needing 500 asks for 300 and the height
    // of its wrapped lines.
    const int width = std::min(oneLine, kPreferredWidth);
    return {width, heightForWidth(width)};
}

QSize WrapCheckBox::minimumSizeHint() const
{
    // Room for about eight characters. The height is taken at the preferred width, since the text
    // wrapped this narrowly would demand a far taller minimum.
    return {indent() + fontMetrics().averageCharWidth() * 8, heightForWidth(kPreferredWidth)};
}

void WrapCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton option;
    // Also sets the option's rect to the whole widget, so the indicator's own rect has to be
    // assigned after it.
    initStyleOption(&option);
    // The indicator beside the first line.
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int firstLine = fontMetrics().height();
    option.rect = QRect(0, std::max(0, (firstLine - size) / 2), size, size);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(indent(), 0, width() - indent(), height()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(indent() - 2, 0, width() - indent() + 2, height());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
