#include "ui/Section2.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

Section2::Section2(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
{
    QFont f = m_title->font();
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_title->setFont(f);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Palette::muted());
    m_title->setPalette(pal);
    Draw::keepAccents(m_title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    // Content at its own width sits at the leading edge; content that
    // wants the width (a row with a control at its far end) spans it.
    if (content)
        column->addWidget(content, 0,
                          content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag ? Qt::Alignment()
                                                                                               : Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Section2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Draw::tile(p, rect(), 14, Palette::rgb(1, 1, 1, 0.04), Palette::rgb(1, 1, 1, 0.06));
}
