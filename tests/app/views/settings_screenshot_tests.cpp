// Renders the settings page whole, drawn by a real X server, in Turkish and
// in English into build/artifacts/settings-page-tr.png and -en.png, with the
// scheduled clean-up's row open on a weekly day and a name typed in.

#include "base/Lang.h"
#include "main/views/SettingsView.h"
#include "main/views/ShellParts.h"
#include "platform/Defaults.h"
#include "support/PanelHost.h"
#include "support/LaunchedApp.h"
#include "support/WidgetTestMain.h"
#include "ui/ToggleSwitch.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

class SettingsScreenshot : public LaunchedApp, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsScreenshot, RendersThePageWhole)
{
    const QString language = QString::fromLatin1(GetParam());
    Defaults& d = Defaults::standard();
    d.set(Lang::key, language);
    d.set("kullaniciAdi", "Deniz");
    d.set("zamanliTemizlik", true);
    d.set("zamanliHaftalik", true);
    d.set("zamanliDakika", 450);
    d.set("indirilenIzle", true);

    PanelHost host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
    auto* page = new SettingsView(Defaults::standard(), delegate->shell().settingsRows(), {}, {});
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

} // namespace

NOMLET_WIDGET_TEST_MAIN
