// Renders the settings page whole, drawn by a real X server, in Turkish and
// in English into build/artifacts/settings-page-tr.png and -en.png, with the
// scheduled clean-up's row open on a weekly day and a name typed in. Then
// every page of the hub and the welcome window, in every language, at their
// fixed sizes: every button shows its whole text, inside its window
// (build/artifacts/buttons/<language>-<page>.png).

#include "base/Lang.h"
#include "frame/Hub.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubModule.h"
#include "frame/views/HubView.h"
#include "frame/views/SettingsView.h"
#include "onboarding/views/OnboardingModule.h"
#include "onboarding/views/OnboardingView.h"
#include "frame/views/FrameParts.h"
#include "platform/Defaults.h"
#include "support/PanelHost.h"
#include "support/LaunchedApp.h"
#include "support/WidgetTestMain.h"
#include "ui/ToggleSwitch.h"
#include "support/SettingsTestDoor.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using widgettest::until;

namespace {

class SettingsScreenshot : public LaunchedApp, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsScreenshot, RendersThePageWhole)
{
    const QString language = QString::fromLatin1(GetParam());
    Defaults& d = Defaults::standard();
    raw(d).set(Lang::key, language);
    raw(d).set("kullaniciAdi", "Deniz");
    raw(d).set("zamanliTemizlik", true);
    raw(d).set("zamanliHaftalik", true);
    raw(d).set("zamanliDakika", 450);
    raw(d).set("indirilenIzle", true);

    PanelHost host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
    auto* page = new SettingsView(Defaults::standard(), delegate->frame().settingsSections(), delegate->frame().settingsRows(), {}, {});
    layout->addWidget(page);
    host.setFixedWidth(480);
    host.show();
    widgettest::spin(50);
    host.setFixedHeight(host.sizeHint().height());
    widgettest::spin(100);

    // Every control fits the card (right edge, less its margin and
    // padding), and no single-line text is cut.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
                             || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w);
        if (!control || !w->isVisibleTo(page))
            continue;
        EXPECT_LE(w->mapTo(page, QPoint(w->width(), 0)).x(), 480 - 12 - 18) << w->objectName().toStdString();
        if (auto* menu = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(menu);
            option.currentText = menu->currentText();
            const int room =
                menu->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, menu).width();
            EXPECT_GE(room, menu->fontMetrics().horizontalAdvance(menu->currentText())) << menu->currentText().toStdString();
        }
    }
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page) || label->wordWrap())
            continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }

    const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/settings-page-%1.png").arg(language);
    QDir().mkpath(QFileInfo(output).absolutePath());
    ASSERT_TRUE(host.grab().toImage().save(output, "PNG"));
    std::printf("%s: %d × %d\n", qPrintable(output), host.width(), host.height());
}

// German and Russian have the longest words.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsScreenshot, ::testing::Values("tr", "en", "de", "ru"));

// Every button of `window` shows its whole text and lies inside the window.
void expectButtonsFit(QWidget* window, const QString& where)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty())
            continue;
        const QString what = where + ": " + b->text();
        // A button whose text wraps needs its height, one of a line its width.
        if (b->hasHeightForWidth())
            EXPECT_GE(b->height(), b->heightForWidth(b->width())) << what.toStdString();
        else
            EXPECT_GE(b->width(), b->sizeHint().width()) << what.toStdString();
        const QRect inWindow(b->mapTo(window, QPoint(0, 0)), b->size());
        EXPECT_LE(inWindow.right(), window->width() - 1) << what.toStdString();
        EXPECT_GE(inWindow.left(), 0) << what.toStdString();
    }
}

// Every single-line label shows its whole text.
void expectLabelsFit(QWidget* window, const QString& where)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << (where + ": " + label->text()).toStdString();
    }
}

void save(QWidget* window, const QString& name)
{
    const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/buttons/%1.png").arg(name);
    QDir().mkpath(QFileInfo(output).absolutePath());
    EXPECT_TRUE(window->grab().toImage().save(output, "PNG")) << output.toStdString();
}

class EveryButton : public LaunchedApp, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryButton, FitsOnEveryPageAndInTheWelcome)
{
    const QString language = QString::fromLatin1(GetParam());
    Defaults& d = Defaults::standard();
    raw(d).set(Lang::key, language);
    raw(d).set("kurulumTamam", true);
    raw(d).set("sartlarKabul", "2026-10");
    options.ai = true; // every page there is
    launch();

    for (HubTab tab : delegate->hub().all()) {
        delegate->hubModule().showHub(tab.rawValue());
        HubPopover* hub = delegate->popover();
        ASSERT_TRUE(until([&] { return hub->isShown() && hub->view()->currentPage(); }));
        widgettest::spin(150);
        expectButtonsFit(hub, language + " " + tab.rawValue());
        expectLabelsFit(hub, language + " " + tab.rawValue());
        save(hub, language + "-" + tab.rawValue());
        // A page longer than the hub: its end too.
        for (QScrollArea* area : hub->view()->findChildren<QScrollArea*>())
            if (area->isVisible() && area->widget() == hub->view()->currentPage()
                && area->verticalScrollBar()->maximum() > 0) {
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                widgettest::spin(100);
                save(hub, language + "-" + tab.rawValue() + "-end");
                area->verticalScrollBar()->setValue(0);
                break;
            }
    }
    delegate->popover()->dismiss();

    // The welcome, with both reach buttons refused: their longest texts.
    OnboardingModule& onboarding = delegate->onboarding();
    onboarding.openWelcome();
    ASSERT_NE(onboarding.welcomeView(), nullptr);
    QDir(home.desktop()).removeRecursively();
    for (const char* name : {"desktop", "icons"}) {
        onboarding.welcomeView()->findChild<QPushButton*>(name)->click();
        ASSERT_TRUE(until([&] {
            auto* button = onboarding.welcomeView()->findChild<QPushButton*>(name);
            return button && button->text().startsWith(QString::fromUtf8("⚠"));
        }));
    }
    widgettest::spin(150);
    QWidget* window = onboarding.welcomeWindow();
    expectButtonsFit(window, language + " welcome");
    expectLabelsFit(window, language + " welcome");
    save(window, language + "-welcome");
    QDir().mkpath(home.desktop());
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryButton,
                         ::testing::Values("tr", "en", "es", "de", "fr", "pt", "it", "nl", "ru", "zh", "ja", "ko"));

} // namespace

NOMLET_WIDGET_TEST_MAIN
