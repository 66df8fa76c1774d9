/*
 * Both label styles start from one muted helper and then add their own finishing step.
 */
#include "ai/views/PageText.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QLabel>

namespace {

QLabel* styled(const QString& text, int size, QFont::Weight weight)
{
    return Draw::label(text, size, Palette::muted(), weight);
}

} // namespace

namespace PageText {

QLabel* caption(const QString& text)
{
    QLabel* label = styled(text, 10, QFont::DemiBold);
    Draw::keepAccents(label);
    return label;
}

QLabel* note(const QString& text)
{
    QLabel* label = styled(text, 12, QFont::Normal);
    // Without wrapping, a long note would ask for one very wide line.
    label->setWordWrap(true);
    return label;
}

} // namespace PageText
