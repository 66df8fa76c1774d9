// The speech bubble: its size, its place above the monster window, who owns
// the hide, clicks and following the window.
#include "support/WidgetTestMain.h"

#include "mascot/views/Bubble.h"
#include "platform/X11WindowShape.h"
#include "platform/views/Overlay.h"
#include "support/ServerShape.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

using widgettest::spin;
using widgettest::until;

namespace {

class BubbleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Overlay::prepare(&monster);
        monster.setGeometry(500, 400, 204, 204);
        monster.show();
        spin(30);
    }
    QTimer* hideTimer() { return bubble.findChild<QTimer*>(QStringLiteral("hideTimer")); }
    void click() { widgettest::pressCentre(bubble.window()); }

    QWidget monster;
    Bubble bubble;
};

} // namespace

TEST_F(BubbleTest, FitsTheTextPlusMarginsAtMostFourLines)
{
    const double line = QFontMetricsF(Bubble::font()).height();
    const QString longText = QString("munch ").repeated(200);
    for (const QString& text : {QString("Yum!"), QString("A sentence long enough to wrap onto a second line of the bubble."),
                                longText}) {
        const QSize fitted = Bubble::fittedTextSize(text);
        EXPECT_GT(fitted.width(), 0);
        EXPECT_LE(fitted.width(), Bubble::kTextWidth);
        EXPECT_LE(fitted.height(), std::ceil(4 * line) + 1);
        bubble.say(text, &monster);
        EXPECT_EQ(bubble.window()->size(), fitted + QSize(56, 54));
    }
    EXPECT_GT(Bubble::fittedTextSize(longText).height(), 3 * line);
    EXPECT_LT(Bubble::fittedTextSize("Yum!").height(), 1.5 * line);
    EXPECT_LT(Bubble::fittedTextSize("Yum!").width(), 100);
}

TEST(BubblePlace, AboveTheAnchorAndInsideTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        QRect anchor;
        std::optional<QRect> visible;
        QPoint origin;
    };
    const QSize size(200, 80);
    // The bottom edge is 0.1 × 204 + 10 = 30.4 below the anchor's top.
    for (const Case& c : {Case{{500, 400, 204, 204}, screen, {502, 350}},
                          Case{{500, 0, 204, 204}, screen, {502, 0}},           // top edge kept inside
                          Case{{-50, 400, 204, 204}, screen, {0, 350}},         // pushed in from the left
                          Case{{1200, 400, 204, 204}, screen, {1080, 350}},     // and from the right
                          Case{{500, 0, 204, 204}, std::nullopt, {502, -50}},   // on no screen: no clamp
                          Case{{500, 790, 204, 204}, screen, {502, 740}}}) {    // no lower bound
        EXPECT_EQ(Bubble::place(c.anchor, size, c.visible), c.origin) << c.anchor.x() << "," << c.anchor.y();
    }
}

// The hub open above the monster: the bubble stands beside it, to its
// left, else to its right, else above it, inside the screen.
TEST(BubblePlace, BesideTheHub)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect corner(1052, 580, 204, 204), leftCorner(20, 580, 204, 204);
    const QSize size(300, 100);
    struct Case {
        QRect monster;
        QRect hub;
        QPoint origin;
    };
    for (const Case& c : {Case{corner, {860, 60, 400, 510}, {556, 510}},     // left of the hub
                          Case{leftCorner, {0, 60, 400, 510}, {404, 510}},    // no room left: right
                          Case{corner, {0, 300, 1280, 270}, {980, 196}},      // no room beside: above
                          Case{corner, {0, 0, 100, 100}, {980, 510}},         // not in the way
                          Case{corner, {}, {980, 510}}}) {                    // no hub
        EXPECT_EQ(Bubble::place(c.monster, size, screen, c.hub), c.origin) << c.hub.x() << "," << c.hub.y();
    }
}

TEST_F(BubbleTest, SaysAboveTheMonsterWindow)
{
    bubble.say("Hello there", &monster);
    ASSERT_TRUE(bubble.shown());
    EXPECT_TRUE(bubble.window()->isVisible());
    EXPECT_EQ(bubble.text(), "Hello there");
    const QScreen* screen = QGuiApplication::screenAt(monster.frameGeometry().center());
    EXPECT_EQ(bubble.window()->pos(),
              Bubble::place(monster.frameGeometry(), bubble.window()->size(), screen->availableGeometry()));
    // Informing only: clicks fall through to what lies beneath.
    EXPECT_TRUE(bubble.window()->windowHandle()->flags() & Qt::WindowTransparentForInput);
}

TEST_F(BubbleTest, PaintsAWhiteCardWithATailOnClear)
{
    bubble.say("Hi", &monster, 5);
    spin(900); // the entrance has settled
    const QImage image = bubble.window()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int P = image.width(), Q = image.height();
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(P - 2, 1)), 0);
    EXPECT_EQ(image.pixel(P / 2, 13), qRgb(255, 255, 255)); // the card's top edge
    EXPECT_EQ(image.pixel(P / 2, Q - 14), qRgb(255, 255, 255)); // the tail below the card
    EXPECT_LT(qAlpha(image.pixel(P / 2 - 9, Q - 12)), 128);       // beside the tail
    EXPECT_LT(qAlpha(image.pixel(14, Q - 5)), 128);               // under the card's corner
}

TEST_F(BubbleTest, TheNewestSayOwnsTheHide)
{
    bubble.say("first", &monster, 0.05);
    bubble.say("second", &monster, 5);
    EXPECT_EQ(bubble.generation(), 2);
    EXPECT_GT(hideTimer()->remainingTime(), 4000);
    spin(300);
    EXPECT_TRUE(bubble.shown());
    EXPECT_TRUE(bubble.window()->isVisible());
    EXPECT_EQ(bubble.text(), "second");

    // A say right after a hide keeps the window up.
    bubble.hide();
    EXPECT_FALSE(bubble.shown());
    spin(100);
    bubble.say("third", &monster, 5);
    spin(300);
    EXPECT_TRUE(bubble.window()->isVisible());
    EXPECT_TRUE(bubble.shown());
}

TEST_F(BubbleTest, HidesOnTime)
{
    bubble.say("short", &monster, 0.1);
    ASSERT_TRUE(until([&] { return !bubble.window()->isVisible(); }));
    EXPECT_FALSE(bubble.shown());
    // Hiding with nothing shown changes nothing.
    bubble.hide();
    EXPECT_FALSE(bubble.shown());
}

TEST_F(BubbleTest, AClickHidesAndRunsTheActionOnce)
{
    int runs = 0;
    bool shownWhenRun = true;
    bubble.say("Open it?", &monster, 5, [&] {
        ++runs;
        shownWhenRun = bubble.shown();
    });
    EXPECT_FALSE(bubble.window()->windowHandle()->flags() & Qt::WindowTransparentForInput);
    click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(shownWhenRun);
    click(); // the window is still fading out
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(until([&] { return !bubble.window()->isVisible(); }));
}

TEST_F(BubbleTest, FollowsTheMonsterWindow)
{
    bubble.say("Wheee", &monster, 5);
    monster.move(200, 300);
    const QScreen* screen = QGuiApplication::screenAt(monster.frameGeometry().center());
    const QPoint target = Bubble::place(monster.frameGeometry(), bubble.window()->size(), screen->availableGeometry());
    ASSERT_TRUE(until([&] { return bubble.window()->pos() == target; }));
}

// Without a compositing manager the bubble is cut to its card and tail; its
// faint shadow and clear corners are left out.
TEST_F(BubbleTest, CutToItsCardWithoutACompositor)
{
    auto shape = std::make_shared<X11WindowShape>();
    bubble.shapeWith(shape);
    bubble.say("Hi", &monster, 5);
    QWidget* box = bubble.window();
    const auto cut = [&] {
        const QRegion r = serverShape(box->winId());
        return !r.isEmpty() && r != QRegion(box->rect()) && r.contains(QPoint(box->width() / 2, 13));
    };
    ASSERT_TRUE(until(cut));
    const QRegion r = serverShape(box->winId());
    const int P = box->width(), Q = box->height();
    EXPECT_TRUE(r.contains(QPoint(P / 2, Q - 14))) << "the tail";
    EXPECT_FALSE(r.contains(QPoint(1, 1)));
    EXPECT_FALSE(r.contains(QPoint(P / 2 - 9, Q - 12))) << "beside the tail";

    CompositorSelection compositor;
    ASSERT_TRUE(until([&] { return serverShape(box->winId()) == QRegion(box->rect()); }));
}

namespace {

// Every text of the program in every language it speaks: the code's Turkish,
// the tables' English keys and each table's own texts.
QMap<QString, QStringList> everyText()
{
    QMap<QString, QStringList> out;
    QProcess turkish;
    turkish.start("python3", {QStringLiteral(NOMLET_SOURCE_DIR "/scripts/missing-translations"), "--turkish"});
    if (turkish.waitForFinished(60000))
        for (const QJsonValue& v : QJsonDocument::fromJson(turkish.readAllStandardOutput()).array())
            out["tr"] << v.toString();
    const QDir tables(QStringLiteral(NOMLET_SOURCE_DIR "/resources/ceviriler"));
    for (const QString& name : tables.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QFile file(tables.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        if (out["en"].isEmpty())
            out["en"] = table.keys();
        for (auto it = table.begin(); it != table.end(); ++it)
            out[name.chopped(5)] << it.value().toString();
    }
    return out;
}

QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

// No line the program says loses its end: a text longer than the bubble's
// four lines is said in pages, each whole in the bubble, every word on one
// of them, in every language; and the largest bubble stands whole above the
// monster in its corner of the smallest screen the tests use (1024 × 768).
TEST(BubblePages, EveryTextInEveryLanguageIsSaidWhole)
{
    const QMap<QString, QStringList> texts = everyText();
    ASSERT_GE(texts.size(), 12); // Turkish, English and ten tables
    const QRect screen(0, 0, 1024, 768);
    const QRect monster(screen.right() - 220, screen.bottom() - 215, 204, 204);
    EXPECT_TRUE(screen.contains(Bubble::room(monster, screen)));
    int paged = 0;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        ASSERT_GT(it.value().size(), 500) << it.key().toStdString();
        for (const QString& text : it.value()) {
            const QStringList pages = Bubble::pages(text);
            EXPECT_EQ(withoutSpaces(pages.join(QString())), withoutSpaces(text)) << it.key().toStdString();
            paged += pages.size() > 1;
            for (const QString& page : pages) {
                EXPECT_EQ(Bubble::pages(page), QStringList{page}) << it.key().toStdString() << ": " << page.toStdString();
                const QSize size = Bubble::fittedTextSize(page) + QSize(Bubble::kMarginWidth, Bubble::kMarginHeight);
                EXPECT_TRUE(screen.contains(QRect(Bubble::place(monster, size, screen), size)))
                    << it.key().toStdString() << ": " << page.toStdString();
            }
        }
    }
    EXPECT_GT(paged, 0);
}

// The Russian hint for a desktop without a tray runs past four lines: its
// end, "to open the menu", comes on the next page, each page for the time
// asked, and then the bubble goes.
TEST_F(BubbleTest, ALongLineIsSaidInPages)
{
    const QString hint = QString::fromUtf8("На этом рабочем столе нет области уведомлений для моего значка: щёлкни "
                                           "меня правой кнопкой, чтобы открыть меню.");
    const QStringList pages = Bubble::pages(hint);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.last().endsWith(QString::fromUtf8("открыть меню."))) << pages.join(" | ").toStdString();
    EXPECT_EQ(Bubble::showingSeconds(hint, 8), 16);

    bubble.say(hint, &monster, 8);
    EXPECT_EQ(bubble.text(), hint);
    EXPECT_EQ(bubble.page(), pages.first());
    widgettest::fire(hideTimer());
    EXPECT_TRUE(bubble.shown());
    EXPECT_EQ(bubble.page(), pages.last());
    EXPECT_EQ(hideTimer()->interval(), 8000);
    EXPECT_EQ(bubble.window()->size(),
              Bubble::fittedTextSize(pages.last()) + QSize(Bubble::kMarginWidth, Bubble::kMarginHeight));
    widgettest::fire(hideTimer());
    EXPECT_FALSE(bubble.shown());

    // A newer say drops the pages still to come.
    bubble.say(hint, &monster, 8);
    bubble.say("Yum!", &monster, 8);
    widgettest::fire(hideTimer());
    EXPECT_FALSE(bubble.shown());
}

NOMLET_WIDGET_TEST_MAIN
