// The hub's settings page under a real widget application (offscreen), on a
// private home and private settings, rendering the rows the program's
// modules declared, with its buttons' actions recorded.

#include "base/Lang.h"
#include "frame/LoginItem.h"
#include "desk/ScheduledCleanup.h"
#include "desk/views/CleanupTimeRow.h"
#include "frame/views/HubModule.h"
#include "frame/views/SettingsView.h"
#include "frame/views/FrameParts.h"
#include "platform/Defaults.h"
#include "support/LaunchedApp.h"
#include "support/WidgetTestMain.h"
#include "ui/PanelHeader.h"
#include "ui/PillLabel.h"
#include "ui/ToggleSwitch.h"
#include "support/SettingsTestDoor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>

using widgettest::spin;

namespace {

// Typed keys, as the user types them.
void type(QWidget* field, const QString& text)
{
    // One key press for each character, with the character as the event's text and no key code.
    // sendEvent delivers directly, so the field has handled the whole text when this returns.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Builds the settings page from the sections and rows of a delegate that is built but not launched
// by open(). Settings a test stores before open() are there when the page is made; those stored
// later must reach it through the change signals.
class SettingsPage : public LaunchedApp {
protected:
    // Fixes the language so that labels can be compared with English text; tests about the
    // language store or remove it themselves before open().
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("en")); }

    // `executable`: a program in a build folder unless told otherwise.
    SettingsView& open(const QString& executable = QStringLiteral(NOMLET_BINARY_DIR "/nomlet"))
    {
        // The delegate is built once, so a test can call open() again for a fresh page on the same
        // program, as the login test does.
        if (!delegate)
            build();
        // Set before the page is made, so its rows start out with this path.
        delegate->hubModule().executable = executable;
        // The first callback records the action instead of running it. The second looks at answers
        // when it is called, so a test can fill it in after opening; while it is empty, each
        // action counts as handled. Assigning a new page destroys the earlier one, and with it the
        // widgets a test still points to.
        page = std::make_unique<SettingsView>(
            Defaults::standard(), delegate->frame().settingsSections(), delegate->frame().settingsRows(), [this](const QString& name) { runs.append(name); },
            [this](const QString& name) { return !answers || answers(name); });
        page->resize(480, 1400);
        page->show();
        spin();
        return *page;
    }

    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        // Takes the last match that is not hidden within the page, or the first match if all are
        // hidden. With hidden, visible, hidden it returns the second. Hidden rows can thus still
        // be read, and null means that no widget has the name.
        T* found = nullptr;
        for (T* w : page->findChildren<T*>(name))
            if (w->isVisibleTo(page.get()) || !found)
                found = w;
        return found;
    }
    ToggleSwitch* switchFor(const QString& key) const { return child<ToggleSwitch>(key); }
    bool shown(const QString& name) const
    {
        // A missing widget counts as not shown, so a false result alone does not prove that the
        // row exists.
        QWidget* w = child(name);
        return w && w->isVisibleTo(page.get());
    }
    QStringList labels() const
    {
        QStringList out;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisibleTo(page.get()))
                out << l->text();
        return out;
    }

    std::unique_ptr<SettingsView> page;
    // Names of the clicked actions, in click order.
    QStringList runs;
    // Says whether an action has a handler; empty means yes for each name.
    std::function<bool(const QString&)> answers;
};

TEST_F(SettingsPage, ShowsEachKeysFallbackWhileNothingIsStored)
{
    // Undoes the setup's English, so the language row has to show its own fallback too.
    raw(Defaults::standard()).remove(Lang::key);
    open();
    const QList<std::pair<const char*, bool>> switches = {
        {"ses", true},
        {"konusma", true},
        {"halHatirSor", true},
        {"ekranGoruntusuYe", true},
        {"indirilenIzle", false},
        {"elleTukur", true},
        {"videodaSaklan", true},
        {"sistemIzle", true},
        {"kuralEkranGoruntusu", false},
        {"kuralDmg", false},
        {"zamanliTemizlik", false},
        {"anonimIstatistik", true},
    };
    for (const auto& [key, on] : switches) {
        // Stops before the null pointer is used in the next check.
        ASSERT_NE(switchFor(key), nullptr) << key;
        EXPECT_EQ(switchFor(key)->isChecked(), on) << key;
    }
    // Each switch shows its setting as the owner declared it, the same
    // value the menu and every reader take.

    auto* language = child<QComboBox>("dil");
    EXPECT_EQ(language->currentData().toString(), "auto");
    EXPECT_EQ(language->currentText(), L("Bilgisayara göre", "Same as the computer"));
    // One entry more than there are languages, for following the computer.
    EXPECT_EQ(language->count(), 1 + Lang::all().size());
    EXPECT_EQ(language->itemText(2), "English");
    EXPECT_EQ(child<QLineEdit>("kullaniciAdi")->text(), "");
    EXPECT_EQ(child<QLineEdit>("kullaniciAdi")->placeholderText(), L("Adın", "Your name"));
    // The clean-up's row waits for its switch, holding every day at 18:00.
    EXPECT_FALSE(shown("timeRow"));
    EXPECT_EQ(child<QComboBox>("zamanliHaftalik")->currentText(), L("Her gün", "Every day"));
    // Days are numbered from Sunday as 1, so 6 is Friday.
    EXPECT_EQ(child<QComboBox>("zamanliGun")->currentData().toInt(), 6);
    EXPECT_EQ(child<QTimeEdit>("zamanliDakika")->time(), QTime(18, 0));
    // Reading alone stores nothing.
    for (const auto& [key, on] : switches)
        EXPECT_FALSE(Defaults::standard().isStored(key)) << key;
    for (const char* key : {"dil", "kullaniciAdi", "zamanliHaftalik", "zamanliGun", "zamanliDakika"})
        EXPECT_FALSE(Defaults::standard().isStored(key)) << key;
}

TEST_F(SettingsPage, RegisteredDefaultsWinOverThePagesOwn)
{
    // Only indirilenIzle can tell the two apart: its own fallback is false and the registered one
    // true. The other two are true either way.
    Defaults::standard().registerDefaults({{"videodaSaklan", true}, {"halHatirSor", true}, {"indirilenIzle", true}});
    open();
    EXPECT_TRUE(switchFor("videodaSaklan")->isChecked());
    EXPECT_TRUE(switchFor("halHatirSor")->isChecked());
    EXPECT_TRUE(switchFor("indirilenIzle")->isChecked());
    // And what the user stored wins over both.
    raw(Defaults::standard()).set("videodaSaklan", false);
    // The page is already open, so this also shows that the switch follows a change made outside
    // it.
    EXPECT_FALSE(switchFor("videodaSaklan")->isChecked());
}

TEST_F(SettingsPage, SwitchesOnlyStoreTheirSetting)
{
    open();
    const QStringList keys = {"ses",       "konusma",       "halHatirSor", "ekranGoruntusuYe",  "indirilenIzle",
                              "elleTukur", "videodaSaklan", "sistemIzle",  "anonimIstatistik", "kuralEkranGoruntusu",
                              "kuralDmg",  "zamanliTemizlik"};
    QStringList changed;
    // The page is the context object, so the connection ends with it.
    QObject::connect(&Defaults::standard(), &Defaults::changed, page.get(),
                     [&](const QString& key) { changed << key; });
    for (const QString& key : keys) {
        ToggleSwitch* box = switchFor(key);
        ASSERT_NE(box, nullptr) << key.toStdString();
        const bool before = box->isChecked();
        // Emptied before each click, so the comparison below sees the changes of this switch alone
        // and a second stored key would fail it.
        changed.clear();
        box->click();
        EXPECT_EQ(changed, QStringList{key});
        EXPECT_EQ(Defaults::standard().boolean(key), !before) << key.toStdString();
    }
    // None of these switches runs an action; they work through the stored setting.
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(SettingsPage, ScheduledCleanupRowFollowsItsSwitches)
{
    open();
    switchFor("zamanliTemizlik")->click();
    EXPECT_TRUE(shown("timeRow"));
    // The weekday has no meaning while the clean-up repeats daily, so it stays hidden until the
    // weekly choice.
    EXPECT_FALSE(shown("zamanliGun"));
    EXPECT_EQ(child<QComboBox>("zamanliHaftalik")->currentText(), "Every day");
    EXPECT_EQ(child<QTimeEdit>("zamanliDakika")->time(), QTime(18, 0));

    auto* repeat = child<QComboBox>("zamanliHaftalik");
    repeat->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which QComboBox keeps for a choice by the user, so
    // the test emits it to stand for the click.
    emit repeat->activated(1);
    EXPECT_EQ(Defaults::standard().boolean("zamanliHaftalik"), true);
    EXPECT_TRUE(shown("zamanliGun"));
    auto* weekday = child<QComboBox>("zamanliGun");
    EXPECT_EQ(weekday->currentText(), "Friday");
    EXPECT_EQ(weekday->itemText(0), "Sunday");
    EXPECT_EQ(weekday->itemText(6), "Saturday");
    // The list starts with Sunday at index 0 while the stored days start at 1, so Monday at index
    // 1 is stored as 2.
    weekday->setCurrentIndex(1);
    emit weekday->activated(1);
    EXPECT_EQ(Defaults::standard().integer("zamanliGun"), 2);

    // Hiding the rows keeps what they hold.
    switchFor("zamanliTemizlik")->click();
    EXPECT_FALSE(shown("timeRow"));
    EXPECT_EQ(Defaults::standard().boolean("zamanliHaftalik"), true);
    EXPECT_EQ(Defaults::standard().integer("zamanliGun"), 2);
}

TEST_F(SettingsPage, TimesAndMinutesOfTheDay)
{
    struct Case {
        QTime time;
        int minute;
    };
    // The minute is hours times 60 plus minutes: 7:30 gives 7 * 60 + 30 = 450, and 23:59 gives
    // 1439, the last minute of a day.
    for (const Case& c : {Case{QTime(7, 30), 450}, Case{QTime(0, 0), 0}, Case{QTime(23, 59), 1439},
                          Case{QTime(18, 0), 1080}}) {
        EXPECT_EQ(CleanupTime::minuteOfDay(c.time), c.minute);
        EXPECT_EQ(CleanupTime::timeOfMinute(c.minute), c.time);
    }
    // A time the edit cannot give counts as 18:00; minutes outside the day
    // have no time.
    EXPECT_EQ(CleanupTime::minuteOfDay(QTime()), 1080);
    EXPECT_FALSE(CleanupTime::timeOfMinute(-1).isValid());
    // 1440 would be midnight of the next day, the first value past the range.
    EXPECT_FALSE(CleanupTime::timeOfMinute(1440).isValid());

    raw(Defaults::standard()).set("zamanliTemizlik", true);
    open();
    auto* time = child<QTimeEdit>("zamanliDakika");
    for (const Case& c : {Case{QTime(7, 30), 450}, Case{QTime(0, 0), 0}, Case{QTime(23, 59), 1439}}) {
        // Setting the time is enough to store it; unlike the combo boxes, no extra signal is
        // needed.
        time->setTime(c.time);
        EXPECT_EQ(Defaults::standard().integer("zamanliDakika"), c.minute);
    }
    // The other direction: a minute stored from outside moves the open field.
    raw(Defaults::standard()).set("zamanliDakika", 1080);
    EXPECT_EQ(time->time(), QTime(18, 0));
    EXPECT_EQ(time->text(), "18:00");
    raw(Defaults::standard()).set("zamanliDakika", 450);
    EXPECT_EQ(time->text(), "07:30");

    // Numbers outside 1 to 7 have no name and come back as their digits.
    EXPECT_EQ(CleanupTime::weekdayName(9), "9");
    EXPECT_EQ(CleanupTime::weekdayName(0), "0");
}

// A hand-edited or damaged file: the row shows the time and the day the
// scheduler runs the tidy at, and nothing is stored back by showing it.
TEST_F(SettingsPage, DamagedTimesShowWhatTheSchedulerDoes)
{
    Defaults& settings = Defaults::standard();
    raw(settings).set("zamanliTemizlik", true);
    // Weekly, so that the stored day takes part in isDue() as well as the minute.
    raw(settings).set("zamanliHaftalik", true);
    open();
    auto* time = child<QTimeEdit>("zamanliDakika");
    auto* weekday = child<QComboBox>("zamanliGun");
    struct Case {
        QJsonValue minute;
        QJsonValue day;
        QTime shown;
        int shownDay;
    };
    const QJsonValue absent(QJsonValue::Undefined);
    // Whole minutes outside the day are pulled to its nearest end: 1440, 5000 and 1e12 become
    // 23:59, and -3 becomes 00:00. A fraction such as 18.5, a text or a missing value gives 18:00.
    // A day is not pulled to an end: 9, 0, -1, a text or a missing value all give 6, Friday. 1.0
    // counts as the whole number 1.
    for (const Case& c : {Case{1440, 9, QTime(23, 59), 6}, Case{5000, 0, QTime(23, 59), 6},
                          Case{-3, -1, QTime(0, 0), 6}, Case{450, 2, QTime(7, 30), 2},
                          Case{18.5, 1.0, QTime(18, 0), 1}, Case{"07:30", "Pazartesi", QTime(18, 0), 6},
                          Case{absent, absent, QTime(18, 0), 6}, Case{1e12, 7, QTime(23, 59), 7}}) {
        // Names the stored pair in a failure message, since the cases share the same checks.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.minute, c.day}).toJson(QJsonDocument::Compact).toStdString());
        raw(settings).set("zamanliDakika", c.minute);
        raw(settings).set("zamanliGun", c.day);
        // The page is not reopened between cases, so the row has to follow each stored value by
        // itself.
        EXPECT_EQ(time->time(), c.shown);
        EXPECT_EQ(weekday->currentData().toInt(), c.shownDay);
        // The page and the scheduler have to agree on the same damaged value; otherwise the row
        // would promise a time at which nothing runs.
        EXPECT_EQ(ScheduledCleanup::minute(settings), CleanupTime::minuteOfDay(time->time()));
        EXPECT_EQ(ScheduledCleanup::weekday(settings), weekday->currentData().toInt());

        // Due on the shown day at the shown time, not a minute before it
        // nor on the day before.
        QDate day(2026, 3, 1); // a Sunday
        // Qt counts Monday as 1 and Sunday as 7; the remainder plus 1 turns that into Sunday 1,
        // Monday 2, Friday 6. For a shown day of 6 the loop goes from Sunday, March 1 to Friday,
        // March 6.
        while (day.dayOfWeek() % 7 + 1 != c.shownDay)
            day = day.addDays(1);
        const QDateTime at(day, c.shown);
        EXPECT_TRUE(ScheduledCleanup::isDue(settings, at));
        // A minute before midnight already lies on the day before, which the check after this one
        // covers.
        if (c.shown != QTime(0, 0)) {
            EXPECT_FALSE(ScheduledCleanup::isDue(settings, at.addSecs(-60)));
        }
        EXPECT_FALSE(ScheduledCleanup::isDue(settings, at.addDays(-1)));
        // The stored values are still the damaged ones: correcting them for display must not write
        // the correction back.
        EXPECT_EQ(settings.value("zamanliDakika"), c.minute);
        EXPECT_EQ(settings.value("zamanliGun"), c.day);
    }
}

TEST_F(SettingsPage, ChangingTheLanguageRetextsThePage)
{
    // Replaces the setup's English before the page is built, so the change below goes from Turkish
    // to English.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    open();
    EXPECT_TRUE(labels().contains("Sesler"));
    EXPECT_EQ(page->findChild<PanelHeader*>()->eyebrowLabel()->text(), "AYARLAR");
    EXPECT_EQ(page->findChild<PanelHeader*>()->titleLabel()->text(), "Nomlet nasıl davransın?");

    auto* language = child<QComboBox>("dil");
    const int english = language->findData("en");
    language->setCurrentIndex(english);
    // Stands for the user's choice; setting the index alone would store nothing.
    emit language->activated(english);
    EXPECT_EQ(Defaults::standard().string(Lang::key), "en");
    spin(); // the old content goes on a later turn
    EXPECT_TRUE(labels().contains("Sounds"));
    EXPECT_FALSE(labels().contains("Sesler"));
    EXPECT_EQ(page->findChild<PanelHeader*>()->titleLabel()->text(), "How should Nomlet behave?");
    // Looked up again, because the change of language replaces the page's content and the earlier
    // combo box goes with it.
    EXPECT_EQ(child<QComboBox>("dil")->currentData().toString(), "en");
    EXPECT_EQ(child<QComboBox>("zamanliGun")->itemText(5), "Friday");

    // The same language again changes nothing.
    language = child<QComboBox>("dil");
    // Uses the combo box of the new content; the pointer from before the change must not be used
    // here.
    emit language->activated(language->findData("en"));
    EXPECT_EQ(child<QComboBox>("dil")->currentData().toString(), "en");
    // Weekday names follow the language.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(CleanupTime::weekdayName(6), "Cuma");
    EXPECT_EQ(CleanupTime::weekdayName(1), "Pazar");
}

TEST_F(SettingsPage, NameIsStoredAsTypedAndFollowsOutsideChanges)
{
    open();
    auto* name = child<QLineEdit>("kullaniciAdi");
    // The leading space has to survive, so the name is stored without trimming.
    type(name, " Ada");
    EXPECT_EQ(Defaults::standard().string("kullaniciAdi"), " Ada");
    raw(Defaults::standard()).set("kullaniciAdi", "Deniz");
    // The field was typed into before, and still gives way to a value stored elsewhere.
    EXPECT_EQ(name->text(), "Deniz");
    // A switch changed elsewhere (the menu) shows at once.
    raw(Defaults::standard()).set("ses", false);
    EXPECT_FALSE(switchFor("ses")->isChecked());
}

TEST_F(SettingsPage, ButtonsNameTheirActionsAndWaitForAHandler)
{
    open();
    QStringList names;
    for (PillLabel* b : page->findChildren<PillLabel*>())
        names << b->objectName();
    // Compares the order on the page too, and a new button has to be added here.
    EXPECT_EQ(names, QStringList({"privacy", "safety", "update", "feedback"}));
    EXPECT_EQ(child<PillLabel>("privacy")->text(), "Private files");
    EXPECT_EQ(child<PillLabel>("update")->text(), "Check for updates");
    for (const QString& name : names)
        child<PillLabel>(name)->click();
    // One run for each click, in the same order, under the button's own object name.
    EXPECT_EQ(runs, names);
    // The program handles each of them.
    for (const QString& name : names)
        EXPECT_TRUE(delegate->frame().handles(name)) << name.toStdString();

    // An action nobody handles yet is dimmed.
    answers = [](const QString& name) { return name != QLatin1String("feedback"); };
    // Needed because answers changed after the page was built; the buttons ask again on a refresh.
    page->refresh();
    EXPECT_TRUE(child<PillLabel>("privacy")->isEnabled());
    EXPECT_FALSE(child<PillLabel>("feedback")->isEnabled());

    EXPECT_EQ(HubModule::versionLine("1.4", 27), "Nomlet 1.4 (27)");
    // A build number of 0 leaves out the brackets altogether.
    EXPECT_EQ(HubModule::versionLine("1.4", 0), "Nomlet 1.4");
    EXPECT_TRUE(child<QLabel>("version")->text().startsWith("Nomlet "));
}

TEST_F(SettingsPage, LoginRowSwitchesTheAutostartEntryOfAnInstalledProgram)
{
    // Run from the build folder: the switch is off and says why.
    open();
    // The default path of open() lies in the build folder, which does not count as installed.
    EXPECT_FALSE(switchFor("login")->isEnabled());
    ASSERT_TRUE(shown("loginNote"));
    EXPECT_EQ(child<QLabel>("loginNote")->text(), LoginItem::notInstalledText());

    // A path under the private home, outside the build folder. The test creates no program there,
    // so the path alone decides.
    const QString installed = home.root() + "/usr/bin/nomlet";
    open(installed);
    EXPECT_FALSE(shown("loginNote"));
    ToggleSwitch* login = switchFor("login");
    ASSERT_TRUE(login->isEnabled());
    EXPECT_FALSE(login->isChecked());
    login->click();
    EXPECT_TRUE(login->isChecked());
    // Checks the entry itself and not just the look of the switch.
    EXPECT_TRUE(LoginItem::enabled());
    login->click();
    EXPECT_FALSE(login->isChecked());
    // Switching off removes the file, which also leaves the name free for the foreign entry
    // written next.
    EXPECT_FALSE(QFile::exists(LoginItem::file()));

    // Refused (someone else's entry of that name): the switch snaps back.
    QDir().mkpath(QFileInfo(LoginItem::file()).absolutePath());
    QFile other(LoginItem::file());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nType=Application\nExec=other\n");
    other.close();
    // The switch is off at this point, so the click asks to turn it on, and the entry that starts
    // another program stands in the way.
    login->click();
    EXPECT_FALSE(login->isChecked());
}

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
