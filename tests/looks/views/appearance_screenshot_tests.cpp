// Renders the look page whole, drawn by a real X server with its live
// monster, in Turkish and in English into build/artifacts/look-page-tr.png
// and -en.png: a worn hat and a saved avatar that is current, the head's
// size row and the notice of the last save.

#include "base/Lang.h"
#include "looks/AvatarSlots.h"
#include "looks/views/AppearanceView.h"
#include "looks/views/MonsterPreview.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "support/PanelHost.h"
#include "support/TestHome.h"
#include "support/WidgetTestMain.h"
#include "support/SettingsTestDoor.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

class LookScreenshot : public HomeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LookScreenshot, RendersThePageWithItsMonster)
{
    const QString language = QString::fromLatin1(GetParam());
    Defaults& d = Defaults::standard();
    raw(d).set(Lang::key, language);
    raw(d).set(Skin::key, "okyanus");
    Look look;
    look.hat = "bere";
    look.glasses = "normal";
    look.save(d);
    AvatarSlots::Slots saved(AvatarSlots::count);
    saved[0] = SavedAvatar{QStringLiteral("seker"), Look(), QDateTime::currentDateTimeUtc()};
    saved[1] = SavedAvatar{QStringLiteral("okyanus"), look, QDateTime::currentDateTimeUtc()};
    AvatarSlots::save(saved, d);

    PanelHost host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new AppearanceView({.settings = &Defaults::standard()});
    layout->addWidget(page);
    host.setFixedWidth(480);
    host.show();
    page->saveToFreeSlot();
    widgettest::spin(50);
    host.setFixedHeight(host.sizeHint().height());
    MonsterView& monster = page->preview().monster();
    ASSERT_TRUE(widgettest::until([&] { return monster.framesDrawn() > 2; }));
    EXPECT_TRUE(monster.animating());
    widgettest::spin(300);

    // Every control lies inside the card (the category chips scroll) and no
    // single-line text is cut.
    QWidget* chips = page->findChild<QWidget*>(QStringLiteral("categories"));
    ASSERT_NE(chips, nullptr);
    EXPECT_LE(chips->mapTo(page, QPoint(chips->width(), 0)).x(), 480 - 12 - 18);
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(page) || chips->isAncestorOf(b))
            continue;
        EXPECT_LE(b->mapTo(page, QPoint(b->width(), 0)).x(), 480 - 12 - 18) << b->objectName().toStdString();
    }
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page) || label->wordWrap())
            continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }

    const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/look-page-%1.png").arg(language);
    QDir().mkpath(QFileInfo(output).absolutePath());
    ASSERT_TRUE(host.grab().toImage().save(output, "PNG"));
    std::printf("%s: %d × %d\n", qPrintable(output), host.width(), host.height());

    // Hidden with its page, the preview stops drawing.
    page->hide();
    EXPECT_FALSE(monster.animating());
}

// German and Russian have the longest words.
INSTANTIATE_TEST_SUITE_P(Languages, LookScreenshot, ::testing::Values("tr", "en", "de", "ru"));

} // namespace

NOMLET_WIDGET_TEST_MAIN
