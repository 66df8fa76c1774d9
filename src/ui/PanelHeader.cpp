/*
 * Stacks a small caption over a wrapping title, with room for a widget on the right. Both labels
 * come from one helper, which sets the font and colour. It makes room for accents last, because
 * that room is measured from the label's font.
 */
#include "ui/PanelHeader.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* label(const QString& text, int size, QFont::Weight weight, double tracking, const QColor& colour)
{
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setPixelSize(size);
    f.setWeight(weight);
    if (tracking > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    Draw::keepAccents(l);
    return l;
}

} // namespace

PanelHeader::PanelHeader(const QString& eyebrow, const QString& title, const QColor& accent, QWidget* trailing,
                         QWidget* parent)
    : QWidget(parent)
    , m_eyebrow(label(eyebrow, 9, QFont::Bold, 0.8, accent))
    , m_title(label(title, 20, QFont::Bold, 0, Palette::ink()))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_eyebrow);
    // A title longer than the panel in some language takes a second line.
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    // Joining the row gives the labels, made without a parent, this header as their owner. The
    // stretch of 1 hands the spare width to the texts, which pushes the trailing widget to the
    // right edge.
    row->addLayout(texts, 1);
    row->addSpacing(8);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}
