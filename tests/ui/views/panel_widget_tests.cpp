// The panel kit's widgets under a real widget application (offscreen).

#include "support/WidgetTestMain.h"
#include "ui/Accent.h"
#include "ui/Panel.h"
#include "ui/BellyPanel.h"
#include "ui/FlowLayout.h"
#include "ui/PanelCard.h"
#include "ui/PanelFill.h"
#include "ui/PanelHeader.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"
#include "ui/Section2.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using widgettest::spin;

namespace {

// The box comes back without a parent, so whatever receives it has to take it over. Its minimum
// and maximum size are equal, which keeps a layout from stretching it and lets the tests add up
// exact pixel sums.
QWidget* fixed(int w, int h)
{
    auto* box = new QWidget;
    box->setFixedSize(w, h);
    return box;
}

// sendEvent delivers the event before it returns, and the real cursor is not involved.
void hover(QWidget* w, bool in)
{
    if (in) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

void mouse(QWidget* w, QEvent::Type type)
{
    const QPointF c = QRectF(w->rect()).center();
    // The second button argument is the state after the event: left held for a press, nothing held
    // after a release. The centre is used because a pill ignores its corners.
    QMouseEvent e(type, c, w->mapToGlobal(c), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(PillLabel, SizesFollowTheStyle)
{
    const Pill normal{Palette::surface(), Palette::ink()};
    const Pill small{Palette::tongue(), Palette::bottom(), true};
    std::unique_ptr<PillLabel> a(normal.makeBody(QStringLiteral("Spit")));
    std::unique_ptr<PillLabel> b(small.makeBody(QStringLiteral("Spit")));
    EXPECT_EQ(a->font().pixelSize(), 13);
    EXPECT_EQ(b->font().pixelSize(), 12);
    EXPECT_EQ(a->font().weight(), QFont::DemiBold);
    const QFontMetricsF fa(a->font()), fb(b->font());
    const auto up = [](qreal v) { return int(std::ceil(v)); };
    // The text size is rounded up before the padding is added, so a fraction is not cut off: an
    // advance of 25.3 gives 26 + 28 = 54.
    EXPECT_EQ(a->sizeHint(), QSize(up(fa.horizontalAdvance(QStringLiteral("Spit"))) + 28, up(fa.height()) + 14));
    EXPECT_EQ(b->sizeHint(), QSize(up(fb.horizontalAdvance(QStringLiteral("Spit"))) + 20, up(fb.height()) + 10));
    // The hit area is the capsule: the corners of the box are outside it.
    a->resize(a->sizeHint());
    int clicks = 0;
    QObject::connect(a.get(), &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QMouseEvent corner(QEvent::MouseButtonPress, QPointF(0, 0), a->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a.get(), &corner);
    // QAbstractButton goes down on a press only if its hit test accepts the point, so staying up
    // shows that (0, 0) was refused.
    EXPECT_FALSE(a->isDown());
}

TEST(PillLabel, HoverPressAndDisabled)
{
    std::unique_ptr<PillLabel> pill(Pill{Palette::tongue(), Palette::bottom()}.makeBody(QStringLiteral("Go")));
    pill->resize(pill->sizeHint());
    pill->show();
    hover(pill.get(), true);
    // Highlight and scale are read after a wait, when they are expected to have reached their end
    // values; a shorter one could catch a value on the way.
    spin(250);
    EXPECT_TRUE(pill->hover());
    EXPECT_NEAR(pill->highlight(), 0.14, 1e-6);
    EXPECT_EQ(pill->drawnOpacity(), 1.0);

    mouse(pill.get(), QEvent::MouseButtonPress);
    spin(400);
    EXPECT_NEAR(pill->scale(), 0.93, 1e-6);
    mouse(pill.get(), QEvent::MouseButtonRelease);
    spin(400);
    EXPECT_NEAR(pill->scale(), 1.0, 1e-6);

    pill->setEnabled(false);
    spin(250);
    EXPECT_EQ(pill->drawnOpacity(), 0.4);
    EXPECT_NEAR(pill->highlight(), 0.0, 1e-6); // no highlight while disabled, pointer or not
    // The pill was disabled while still hovered. Leaving and entering again checks that a new
    // enter event does not bring the highlight back either.
    hover(pill.get(), false);
    hover(pill.get(), true);
    spin(250);
    EXPECT_NEAR(pill->highlight(), 0.0, 1e-6);
}

TEST(PanelCard, WidthAndPanelHeight)
{
    QWidget hub;
    auto* card = new PanelCard(Accent::belly(), fixed(100, 40), &hub);
    card->adjustSize();
    EXPECT_EQ(card->width(), 456 + 24);
    EXPECT_EQ(card->cardRect().width(), 456);
    // Without a panel height: the content plus padding and margin.
    EXPECT_EQ(card->minimumHeight(), 0);
    EXPECT_EQ(card->sizeHint().height(), 40 + 2 * 18 + 2 * 12);

    // Set on the hub and read from the card: the height reaches a descendant, and a card that
    // already exists updates its minimum at once.
    PanelFill::setPanelHeight(&hub, 600.0);
    EXPECT_EQ(PanelFill::panelHeight(card), 600.0);
    EXPECT_EQ(card->minimumHeight(), 600); // the card 576 tall, plus its margin
    card->resize(card->width(), card->minimumHeight());
    EXPECT_GE(card->cardRect().height(), 576);
    // The content sits at the top of the grown card.
    hub.show();
    spin(20);
    // value(0) gives null for an empty list, so the assertion below can report a missing child
    // where at(0) would abort.
    QWidget* content = card->findChildren<QWidget*>().value(0);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->geometry().top(), 12 + 18);

    PanelFill::setPanelHeight(&hub, std::nullopt);
    EXPECT_EQ(card->minimumHeight(), 0);

    PanelCard narrow(Accent::second(), 300, nullptr);
    EXPECT_EQ(narrow.width(), 324);
    // A minimum needs both the flag and a height: 600 with the flag off gives none, and so does
    // the flag on without a height.
    EXPECT_EQ(PanelFill(false).minimumHeight(600.0), std::nullopt);
    EXPECT_EQ(PanelFill(true).minimumHeight(std::nullopt), std::nullopt);
}

bool near(QColor a, QColor b)
{
    // Each channel may differ by 3 to absorb rounding in the painted gradient: 100 against 103
    // passes, 104 does not. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

TEST(PanelPaint, BackgroundAndCardShape)
{
    BellyPanel panel;
    panel.resize(400, 800);
    const QImage bg = panel.grab().toImage();
    // Far from the glow only the gradient shows; at the top-left the glow lightens it.
    EXPECT_TRUE(near(bg.pixelColor(399, 799), Palette::bottom())) << bg.pixelColor(399, 799).name().toStdString();
    EXPECT_GT(bg.pixelColor(0, 0).blue(), Palette::top().blue());

    PanelCard card(Accent::belly(), fixed(100, 40));
    card.resize(card.sizeHint());
    QImage img(card.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which could otherwise fill the margin
    // and the corners. On the transparent image, alpha 0 then means that nothing was painted
    // there.
    card.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(img.pixelColor(2, 2).alpha(), 0);              // the outer margin
    EXPECT_EQ(img.pixelColor(12 + 2, 12 + 2).alpha(), 0);    // outside the rounded corner
    EXPECT_EQ(img.pixelColor(240, img.height() / 2).alpha(), 255); // inside the card
}

TEST(PanelPieces, HeaderAndSection)
{
    PanelHeader header(QStringLiteral("KARIN"), QStringLiteral("Belly"), Accent::belly(), fixed(30, 30));
    EXPECT_EQ(header.eyebrowLabel()->font().pixelSize(), 9);
    EXPECT_EQ(header.eyebrowLabel()->palette().color(QPalette::WindowText), Accent::belly());
    EXPECT_EQ(header.titleLabel()->font().pixelSize(), 20);
    EXPECT_EQ(header.titleLabel()->palette().color(QPalette::WindowText), Palette::ink());
    PanelHeader bare(QStringLiteral("A"), QStringLiteral("B"), Accent::machine());
    EXPECT_EQ(bare.findChildren<QLabel*>().size(), 2);

    Section2 section(QStringLiteral("FILES"), fixed(80, 20));
    EXPECT_EQ(section.titleLabel()->font().pixelSize(), 10);
    EXPECT_EQ(section.titleLabel()->palette().color(QPalette::WindowText), Palette::muted());
    EXPECT_EQ(section.sizeHint().height(), 12 + section.titleLabel()->sizeHint().height() + 8 + 20 + 12);
    EXPECT_EQ(section.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // Accented capitals keep their dots in the small titles.
    Section2 turkish(QStringLiteral("GİZLİLİK"), nullptr);
    PanelHeader french(QStringLiteral("RÉGLAGES"), QStringLiteral("Über"), Accent::machine());
    for (QLabel* label : {turkish.titleLabel(), french.eyebrowLabel(), french.titleLabel()}) {
        const QFontMetrics fm(label->font());
        // The contents top plus the ascent is the baseline, and the tight rectangle's top is
        // negative above it, so the sum is where the ink begins. With top 0, ascent 10 and ink
        // reaching 12 above the baseline it is -2: the dots would be cut.
        EXPECT_GE(label->contentsRect().top() + fm.ascent() + fm.tightBoundingRect(label->text()).top(), 0)
            << label->text().toStdString();
    }

    // Content that wants the width spans the section; other content keeps its own.
    auto* wide = new QWidget;
    wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Section2 spanning(QStringLiteral("ROWS"), wide);
    Section2 narrow(QStringLiteral("FILES"), fixed(80, 20));
    for (Section2* s : {&spanning, &narrow}) {
        s->resize(300, s->sizeHint().height());
        s->show();
    }
    spin();
    EXPECT_EQ(wide->width(), 300 - 2 * 12);
    EXPECT_EQ(narrow.findChildren<QWidget*>().last()->geometry().left(), 12);
    EXPECT_EQ(narrow.findChildren<QWidget*>().last()->width(), 80);
}

TEST(FlowLayoutWidgets, PlacesRowsTopLeft)
{
    QWidget box;
    auto* flow = new FlowLayout(&box);
    for (const QSize s : {QSize(50, 10), QSize(50, 20), QSize(50, 14)})
        flow->addWidget(fixed(s.width(), s.height()));
    EXPECT_EQ(flow->flowSpacing(), 6);
    // At 161 two items take 50 + 6 + 50 = 106 and a third would need 162, so it wraps: 20 + 6 + 14
    // = 40.
    EXPECT_EQ(flow->heightForWidth(161), 40);
    flow->setGeometry(QRect(0, 0, 161, 40));
    EXPECT_EQ(flow->itemAt(0)->geometry(), QRect(0, 0, 50, 10));
    EXPECT_EQ(flow->itemAt(1)->geometry(), QRect(56, 0, 50, 20));
    EXPECT_EQ(flow->itemAt(2)->geometry(), QRect(0, 26, 50, 14));
    // The hint assumes one unwrapped row: 3 * 50 + 2 * 6 = 162 wide, and as tall as the tallest
    // item.
    EXPECT_EQ(flow->sizeHint(), QSize(162, 20));
}

} // namespace

// Widgets need a QApplication before the first one is built, and the tests above create none, so
// they depend on this macro.
NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
