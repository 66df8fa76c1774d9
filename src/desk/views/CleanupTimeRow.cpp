/*
 * Builds the settings row that edits when the scheduled tidy runs, and converts between the stored
 * numbers and what the controls show. A user's choice is written to the settings at once. The
 * follow callbacks carry values the other way, from a setting to its control, and also decide what
 * is visible.
 */
#include "desk/views/CleanupTimeRow.h"

#include "desk/ScheduledCleanup.h"
#include "base/Lang.h"
#include "frame/views/SettingsView.h"
#include "ui/MenuBox.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {
constexpr int kTimeWidth = 80;

// 100 wide, wider where a language's names need it.
void smallMenu(QComboBox* menu)
{
    menu->setMinimumWidth(SettingsView::kSmallMenuWidth);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}
} // namespace

namespace CleanupTime {

int minuteOfDay(const QTime& time)
{
    // An invalid time counts as 18:00, which is minute 1080, so a number inside the day is
    // returned in every case.
    if (!time.isValid())
        return 18 * 60;
    return time.hour() * 60 + time.minute();
}

QTime timeOfMinute(int minute)
{
    // Valid minutes run from 0 to 1439; 1110 gives 18:30.
    if (minute < 0 || minute >= 24 * 60)
        return {};
    return QTime(minute / 60, minute % 60);
}

// The stored 1 (Sunday) becomes Qt's 7, 2 (Monday) becomes 1 and 7 (Saturday) becomes 6.
QString weekdayName(int number)
{
    if (number < 1 || number > 7)
        return QString::number(number);
    // Qt counts from Monday; the stored number from Sunday.
    const QString name = Lang::locale().dayName(number == 1 ? 7 : number - 1, QLocale::LongFormat);
    // A locale without a name for the day shows the number, so the menu has no blank entry.
    return name.isEmpty() ? QString::number(number) : name;
}

} // namespace CleanupTime

QWidget* cleanupTimeRow(SettingsView& page)
{
    using namespace ScheduledCleanup;
    Defaults& settings = page.settings();

    auto* repeat = new MenuBox;
    repeat->setObjectName(weeklyKey);
    smallMenu(repeat);
    repeat->addItem(L("Her gün", "Every day"), false);
    repeat->addItem(L("Her hafta", "Every week"), true);
    // activated comes only from a user's choice, not from setCurrentIndex(), so the follow
    // callback below does not write the setting back.
    QObject::connect(repeat, &QComboBox::activated, repeat, [repeat, &settings](int index) {
        weeklySetting.write(settings, repeat->itemData(index).toBool());
    });

    auto* weekday = new MenuBox;
    weekday->setObjectName(weekdayKey);
    smallMenu(weekday);
    for (int day = 1; day <= 7; ++day)
        weekday->addItem(CleanupTime::weekdayName(day), day);
    QObject::connect(weekday, &QComboBox::activated, weekday, [weekday, &settings](int index) {
        weekdaySetting.write(settings, weekday->itemData(index).toInt());
    });

    auto* time = new QTimeEdit;
    time->setObjectName(minuteKey);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    time->setButtonSymbols(QAbstractSpinBox::NoButtons);
    time->setFixedWidth(kTimeWidth);
    time->setAlignment(Qt::AlignCenter);
    // Unlike activated, timeChanged is also sent when code sets the time. The callbacks keep a
    // reference to the settings, which must outlive these controls.
    QObject::connect(time, &QTimeEdit::timeChanged, time, [&settings](const QTime& chosen) {
        minuteSetting.write(settings, CleanupTime::minuteOfDay(chosen));
    });

    auto* controls = new QWidget;
    auto* inner = new QHBoxLayout(controls);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(6);
    inner->addWidget(repeat);
    inner->addWidget(weekday);
    inner->addWidget(time);

    QWidget* line = page.spread(page.text(L("Ne zaman?", "When?"), 13), controls, 0);
    line->setObjectName(QStringLiteral("timeRow"));

    // The rows come and go with their switches; what they hold stays stored.
    page.follow(onKey, [line, &settings] { line->setVisible(onSetting.read(settings)); });
    page.follow(weeklyKey, [repeat, weekday, &settings] {
        const bool weekly = weeklySetting.read(settings);
        // Relies on the order in which the entries were added: 0 is every day, 1 is every week.
        repeat->setCurrentIndex(weekly ? 1 : 0);
        weekday->setVisible(weekly);
    });
    page.follow(weekdayKey,
                [weekday, &settings] { weekday->setCurrentIndex(weekday->findData(weekdaySetting.read(settings))); });
    // The setting keeps a damaged minute or weekday inside its range, so
    // the row shows what the scheduler will do.
    page.follow(minuteKey, [time, &settings] {
        // Without the blocker, showing the stored time would write it straight back to the
        // settings.
        const QSignalBlocker quiet(time);
        time->setTime(CleanupTime::timeOfMinute(minuteSetting.read(settings)));
    });
    return line;
}
