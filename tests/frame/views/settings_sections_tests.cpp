// The settings page shows the sections the modules declare, in the places
// they declared, each under its own title; a row whose section nobody
// declared is left out and said in the log.

#include "frame/views/SettingsRows.h"
#include "platform/Defaults.h"
#include "ui/Section2.h"

#include "support/CriticalLines.h"
#include "support/WidgetTestMain.h"

#include <QLabel>

namespace {

QWidget* line(const QString& name)
{
    auto* label = new QLabel(name);
    label->setObjectName(name);
    return label;
}

} // namespace

TEST(SettingsSections, DeclaredSectionsStandInTheirPlacesAndAStrayRowIsRefusedLoudly)
{
    constexpr SettingsSection tricks{"tricks"};
    constexpr SettingsSection nobodys{"nobodys"};
    SettingsRows rows;
    // Declared out of order: the page goes by the places.
    rows.addSettingsSection(SettingsSection::about, 60, [] { return QStringLiteral("ABOUT"); });
    rows.addSettingsSection(tricks, 30, [] { return QStringLiteral("TRICKS"); });
    rows.addSettingsSection(SettingsSection::general, 10, [] { return QStringLiteral("GENERAL"); });
    rows.addSettingsSection(SettingsSection::privacy, 50, [] { return QStringLiteral("PRIVACY"); });
    rows.addSettingsRow(SettingsSection::about, 10, [](SettingsView&) { return line("version"); });
    rows.addSettingsRow(tricks, 20, [](SettingsView&) { return line("jump"); });
    rows.addSettingsRow(tricks, 10, [](SettingsView&) { return line("roll"); });
    rows.addSettingsRow(SettingsSection::general, 10, [](SettingsView&) { return line("language"); });
    rows.addSettingsRow(nobodys, 10, [](SettingsView&) { return line("stray"); });

    CriticalLines critical;
    SettingsView page(Defaults::standard(), rows.settingsSections(), rows.settingsRows(), [](const QString&) {},
                      [](const QString&) { return true; });

    QStringList titles;
    for (Section2* section : page.findChildren<Section2*>())
        titles << section->titleLabel()->text();
    // PRIVACY has no row: no empty section.
    EXPECT_EQ(titles, (QStringList{"GENERAL", "TRICKS", "ABOUT"}));
    QStringList shown;
    for (QLabel* label : page.findChildren<QLabel*>())
        if (QStringList{"language", "roll", "jump", "version", "stray"}.contains(label->objectName()))
            shown << label->objectName();
    EXPECT_EQ(shown, (QStringList{"language", "roll", "jump", "version"}));
    ASSERT_EQ(critical.lines().size(), 1);
    EXPECT_TRUE(critical.lines().first().contains("\"nobodys\"")) << critical.lines().first().toStdString();
}

NOMLET_WIDGET_TEST_MAIN
