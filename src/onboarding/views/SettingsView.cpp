/*
 * Shows stored settings as switches, menus and fields, and keeps them in step with the store. The
 * path is a circle: a control's user signal sets a key, the store's change signal reaches
 * settingChanged(), and that runs the functions follow() registered for the key, which set the
 * control again. The login switch and the action buttons have no key to follow, so refresh()
 * updates them when the page is shown and after a build. A new language or monster name rebuilds
 * the whole content, and build() must first drop the functions that point at the old controls.
 */
#include "onboarding/views/SettingsView.h"

#include "automation/AutoRules.h"
#include "automation/DeskKeys.h"
#include "automation/ScheduledCleanup.h"
#include "base/Lang.h"
#include "base/Monster.h"
#include "base/UsageStats.h"
#include "belly/BellyActions.h"
#include "daily/DailyKeys.h"
#include "main/LaunchDefaults.h"
#include "main/LoginItem.h"
#include "main/Updater.h"
#include "onboarding/AppActions.h"
#include "platform/Defaults.h"
#include "system/SystemWatch.h"
#include "ui/Belly.h"
#include "ui/Draw.h"
#include "ui/MenuBox.h"
#include "ui/PanelCard.h"
#include "ui/PanelHeader.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"
#include "ui/Section2.h"
#include "ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Defaults& settings()
{
    return Defaults::standard();
}

// Set once on the page itself and inherited by its children, so content rebuilt later gets the
// same look without setting it again.
const char* kFieldStyle =
    "QLineEdit, QTimeEdit { background: rgba(255,255,255,20); color: rgb(237,230,255); border: none;"
    " border-radius: 8px; padding: 4px 10px; font-size: 12px;"
    " selection-background-color: rgb(194,173,255); selection-color: rgb(28,15,61); }";

constexpr int kMenuWidth = 170;
constexpr int kSmallMenuWidth = 100;
constexpr int kTimeWidth = 80;

QLabel* text(const QString& content, int pixels, const QColor& colour, QFont::Weight weight = QFont::Normal)
{
    return Draw::label(content, pixels, colour, weight);
}

QWidget* column(int spacing)
{
    auto* box = new QWidget;
    Draw::column(box, spacing);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return box;
}

// 100 wide, wider where a language's names need it.
void smallMenu(QComboBox* menu)
{
    menu->setMinimumWidth(kSmallMenuWidth);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

// The box must already have a layout, as those from column() do; the layout makes the child belong
// to the box.
void add(QWidget* box, QWidget* child)
{
    box->layout()->addWidget(child);
}

// Left: the title; right: the control; at least 8 between them.
QWidget* spread(QLabel* title, QWidget* control, int spacing)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title, 1);
    // The layout's own spacing is 0, so this is the whole gap: row() passes 0 and gets 8, toggle()
    // passes 10 and gets 10.
    layout->addSpacing(std::max(8, spacing));
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return line;
}

} // namespace

// Built at the first call and shared from then on. A key that a row reads through flag() or
// fallback() needs an entry here, or its fallback is Undefined.
const QList<SettingsView::Binding>& SettingsView::bindings()
{
    static const QList<Binding> table = {
        {Lang::key, "auto"},
        {LaunchDefaults::userNameKey, ""},
        {LaunchDefaults::soundKey, true},
        {LaunchDefaults::talkKey, true},
        {DailyKeys::careKey, false},
        {DeskKeys::screenshotsKey, true},
        {DeskKeys::downloadsKey, false},
        {BellyActions::handKey, true},
        {DeskKeys::videoHideKey, false},
        {SystemWatch::enabledKey, true},
        {AutoRules::screenshotKey, false},
        {AutoRules::dmgKey, false},
        {ScheduledCleanup::onKey, false},
        {ScheduledCleanup::weeklyKey, false},
        {ScheduledCleanup::weekdayKey, 6},
        {ScheduledCleanup::minuteKey, 1080},
        {UsageStats::enabledKey, true},
        // Seam: the AI rows' keys ("sesliOku", "otomatikAd", "otomatikMod",
        // "sabahOzeti", "tamYetki") join with the AI section.
    };
    return table;
}

// A key outside the table gives Undefined, which the callers' conversions turn into false, 0 or an
// empty string.
QJsonValue SettingsView::fallback(const QString& key)
{
    for (const Binding& b : bindings())
        if (b.key == key)
            return b.fallback;
    return QJsonValue::Undefined;
}

SettingsView::SettingsView(std::function<void(HubTab)> goTab, QString executable, QWidget* parent)
    : QWidget(parent)
    , m_goTab(std::move(goTab))
    , m_executable(std::move(executable))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setStyleSheet(QString::fromLatin1(kFieldStyle));
    // With the page as context, the connection ends when the page is destroyed. The layout has to
    // exist before build(), which adds the content to it.
    connect(&settings(), &Defaults::changed, this, [this](const QString& key) { settingChanged(key); });
    build();
}

// 07:30 gives 7 * 60 + 30 = 450; seconds are dropped. An invalid time gives 1080, the same 18:00
// as the fallback in bindings().
int SettingsView::minuteOfDay(const QTime& time)
{
    if (!time.isValid())
        return 18 * 60;
    return time.hour() * 60 + time.minute();
}

// The reverse of minuteOfDay() for 0 to 1439: 450 gives 07:30 and 1439 gives 23:59, while 1440 is
// already outside the day.
QTime SettingsView::timeOfMinute(int minute)
{
    if (minute < 0 || minute >= 24 * 60)
        return {};
    return QTime(minute / 60, minute % 60);
}

// The stored 1 becomes Qt's 7 (Sunday), and 2 to 7 move down by one, so the default 6 becomes Qt's
// 5, Friday. If the locale has no name, the number itself is shown.
QString SettingsView::weekdayName(int number)
{
    if (number < 1 || number > 7)
        return QString::number(number);
    // Qt counts from Monday; the stored number from Sunday.
    const QString name = Lang::locale().dayName(number == 1 ? 7 : number - 1, QLocale::LongFormat);
    return name.isEmpty() ? QString::number(number) : name;
}

QString SettingsView::versionLine(const QString& version, qint64 build)
{
    QString line = QStringLiteral("Nomlet ") + version;
    if (build >= 1)
        line += QStringLiteral(" (%1)").arg(build);
    return line;
}

bool SettingsView::flag(const QString& key) const
{
    return settings().boolean(key, fallback(key).toBool());
}

// The function usually captures bare pointers to controls, which stay good only until build()
// clears the list. Call this while building and not from inside a follower: settingChanged() and
// refresh() walk the same list, and appending to it during the walk would upset them.
void SettingsView::follow(const QString& key, std::function<void()> fn)
{
    fn();
    m_followers.append({key, std::move(fn)});
}

void SettingsView::settingChanged(const QString& key)
{
    if (key == QLatin1String(Lang::key) || key == QLatin1String(Monster::nameKey)) {
        // Only a new language resets the chat, and only while the page is on screen; a new monster
        // name just rebuilds the texts that contain it.
        if (key == QLatin1String(Lang::key) && isVisible() && resetChat)
            resetChat();
        build();
        // The rebuild has already read every row afresh, and the followers of the old content are
        // gone, so there is nothing left to run.
        return;
    }
    // The loop does not stop at the first match because one key can have several followers: the
    // clean-up switch is watched both by its own toggle and by the time row it shows or hides.
    for (const auto& [watched, fn] : std::as_const(m_followers))
        if (watched == key)
            fn();
}

// The login state and the update's availability are not stored keys, so no change signal announces
// them here; reading again on each show catches up with them.
void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void SettingsView::refresh()
{
    for (const auto& [key, fn] : std::as_const(m_followers))
        fn();
    // Calling an empty std::function throws, hence the test before each of the two calls.
    if (m_loginRefresh)
        m_loginRefresh();
    if (m_buttonsRefresh)
        m_buttonsRefresh();
}

// The whole content in the current language. The old content may be the
// sender of the change (the language menu), so it goes on a later turn.
void SettingsView::build()
{
    // The followers hold pointers to controls that are about to be deleted. If they stayed, the
    // next change of a setting would call into dead widgets.
    m_followers.clear();
    m_loginRefresh = nullptr;
    // buttons() wraps whatever is stored here, so without this reset the new chain would still
    // reach the old buttons.
    m_buttonsRefresh = nullptr;
    if (m_content) {
        // Deletion waits for the event loop, so until then the old card is still in the layout;
        // hiding it keeps it from taking up space beside the new one.
        m_content->hide();
        m_content->deleteLater();
    }

    QWidget* stack = column(12);
    add(stack, new PanelHeader(L("AYARLAR", "SETTINGS"),
                               L("\\(name) nasıl davransın?", "How should \\(name) behave?", {Monster::name()}),
                               Belly::lavender()));
    add(stack, generalSection());
    add(stack, desktopSection());
    add(stack, rulesSection());
    // Seam: the AI section (answers aloud, AI names, the screenshot mode,
    // the morning summary, full access, "Memory") comes with the AI.
    add(stack, privacySection());
    add(stack, aboutSection());

    m_content = new PanelCard(Belly::lavender(), stack);
    layout()->addWidget(m_content);
    // The followers already ran when they were registered. This call is needed for the login
    // switch and the buttons, whose refresh functions have only been stored so far.
    refresh();
}

QWidget* SettingsView::generalSection()
{
    QWidget* box = column(8);

    auto* language = new MenuBox;
    language->setObjectName(Lang::key);
    language->setFixedWidth(kMenuWidth);
    language->addItem(L("Mac'e göre", "Same as Mac"), QStringLiteral("auto"));
    for (const Lang::Language& lang : Lang::all())
        language->addItem(lang.name, lang.code);
    // A stored code that is not in the list makes findData() return -1, and the menu then shows no
    // choice.
    language->setCurrentIndex(language->findData(settings().string(Lang::key, fallback(Lang::key).toString())));
    // The activated signal comes from the user's choice only, so setting the index above writes
    // nothing. Storing the key leads to a rebuild that discards this very menu, which is why
    // build() defers the deletion.
    connect(language, &QComboBox::activated, this,
            [language](int index) { settings().set(Lang::key, language->itemData(index).toString()); });
    add(box, row(L("Dil", "Language"), language));

    auto* name = new QLineEdit;
    const QString nameKey = LaunchDefaults::userNameKey;
    name->setObjectName(nameKey);
    name->setFixedWidth(kMenuWidth);
    name->setPlaceholderText(L("Adın", "Your name"));
    QPalette pal = name->palette();
    pal.setColor(QPalette::PlaceholderText, Belly::muted());
    name->setPalette(pal);
    // Sent for typing but not for setText(), so the follower below cannot write its own text back
    // to the store.
    connect(name, &QLineEdit::textEdited, this, [nameKey](const QString& typed) { settings().set(nameKey, typed); });
    follow(nameKey, [name, nameKey] {
        const QString stored = settings().string(nameKey, fallback(nameKey).toString());
        // Each typed letter is stored and can come back here as a change. setText() moves the
        // cursor to the end, so without this comparison a letter inserted in the middle of a name
        // would throw the cursor out of place.
        if (name->text() != stored)
            name->setText(stored);
    });
    add(box, row(L("Sana nasıl seslensin?", "What should it call you?"), name));

    add(box, loginRow());
    add(box, reported(L("Sesler", "Sounds"), LaunchDefaults::soundKey));
    add(box, reported(L("Konuşma balonları", "Speech bubbles"), LaunchDefaults::talkKey));
    add(box, reported(L("Halimi hatırımı sorsun", "Check in on me now and then"), DailyKeys::careKey));
    return new Section2(L("GENEL", "GENERAL"), box);
}

// These rows use reported(), so a flip is both stored and passed on through AppActions, unlike the
// rules below, which are only stored.
QWidget* SettingsView::desktopSection()
{
    QWidget* box = column(8);
    add(box, reported(L("Ekran görüntülerini otomatik ye", "Eat screenshots automatically"), DeskKeys::screenshotsKey));
    add(box, reported(L("İndirilenler klasörünü izle", "Watch the Downloads folder"), DeskKeys::downloadsKey));
    add(box, reported(L("Tükürürken dosyaları eliyle yerleştir", "Place files by hand when spitting"),
                      BellyActions::handKey));
    add(box, reported(L("Video izlerken saklan", "Hide while I watch videos"), DeskKeys::videoHideKey));
    add(box, reported(L("Mac zorlanınca haber ver", "Tell me when my Mac struggles"), SystemWatch::enabledKey));
    return new Section2(L("MASAÜSTÜ", "DESKTOP"), box);
}

QWidget* SettingsView::rulesSection()
{
    QWidget* box = column(8);
    // Stored only: the rules and the clean-up read their switches when they run.
    add(box, toggle(L("Ekran görüntüleri her gün Resimler › Ekran Görüntüleri'ne",
                      "Screenshots go to Pictures › Screenshots daily"),
                    AutoRules::screenshotKey, {}));
    add(box, toggle(L("Masaüstündeki .dmg'ler İndirilenler'e", "Desktop .dmg files go to Downloads"),
                    AutoRules::dmgKey, {}));
    add(box, toggle(L("Zamanlı temizlik", "Scheduled cleanup"), ScheduledCleanup::onKey, {}));
    add(box, timeRow());
    QLabel* folders = note(L("Türe göre klasör kuralları Araçlar › Klasör kuralları'nda.",
                             "Folder rules by type are in Tools › Folder rules."),
                           10);
    add(box, folders);
    return new Section2(L("KURALLAR", "RULES"), box);
}

QWidget* SettingsView::timeRow()
{
    auto* repeat = new MenuBox;
    repeat->setObjectName(ScheduledCleanup::weeklyKey);
    smallMenu(repeat);
    // The order matters: the follower below picks by position, 0 for every day and 1 for every
    // week, while the choice is stored from the item's bool.
    repeat->addItem(L("Her gün", "Every day"), false);
    repeat->addItem(L("Her hafta", "Every week"), true);
    connect(repeat, &QComboBox::activated, this, [repeat](int index) {
        settings().set(ScheduledCleanup::weeklyKey, repeat->itemData(index).toBool());
    });

    auto* weekday = new MenuBox;
    weekday->setObjectName(ScheduledCleanup::weekdayKey);
    smallMenu(weekday);
    // The item's data is the stored number, Sunday being 1, and both storing and showing go by
    // that data, not by the position, which is one less.
    for (int day = 1; day <= 7; ++day)
        weekday->addItem(weekdayName(day), day);
    connect(weekday, &QComboBox::activated, this, [weekday](int index) {
        settings().set(ScheduledCleanup::weekdayKey, weekday->itemData(index).toInt());
    });

    auto* time = new QTimeEdit;
    time->setObjectName(ScheduledCleanup::minuteKey);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    time->setButtonSymbols(QAbstractSpinBox::NoButtons);
    time->setFixedWidth(kTimeWidth);
    time->setAlignment(Qt::AlignCenter);
    // Unlike the menus' activated, timeChanged also fires when code sets the time, so the follower
    // below has to block it. A choice of 18:30 is stored as 1110.
    connect(time, &QTimeEdit::timeChanged, this,
            [](const QTime& chosen) { settings().set(ScheduledCleanup::minuteKey, minuteOfDay(chosen)); });

    auto* controls = new QWidget;
    auto* inner = new QHBoxLayout(controls);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(6);
    inner->addWidget(repeat);
    inner->addWidget(weekday);
    inner->addWidget(time);

    QWidget* line = spread(text(L("Ne zaman?", "When?"), 13, Belly::ink()), controls, 0);
    line->setObjectName(QStringLiteral("timeRow"));

    // The rows come and go with their switches; what they hold stays stored.
    follow(ScheduledCleanup::onKey, [this, line] { line->setVisible(flag(ScheduledCleanup::onKey)); });
    follow(ScheduledCleanup::weeklyKey, [this, repeat, weekday] {
        const bool weekly = flag(ScheduledCleanup::weeklyKey);
        repeat->setCurrentIndex(weekly ? 1 : 0);
        // The day matters only for a weekly run; the stored weekday stays as it is while its menu
        // is hidden.
        weekday->setVisible(weekly);
    });
    follow(ScheduledCleanup::weekdayKey, [weekday] {
        const qint64 day = settings()
                               .integer(ScheduledCleanup::weekdayKey)
                               .value_or(fallback(ScheduledCleanup::weekdayKey).toInt());
        // A number outside 1 to 7 has no item, so findData() gives -1 and the menu shows no day;
        // the stored value is not corrected.
        weekday->setCurrentIndex(weekday->findData(int(day)));
    });
    follow(ScheduledCleanup::minuteKey, [time] {
        const qint64 minute =
            settings().integer(ScheduledCleanup::minuteKey).value_or(fallback(ScheduledCleanup::minuteKey).toInt());
        // The range is tested on the 64-bit value before it is narrowed. Cast first, 4294967896
        // would wrap to 600 and pass for 10:00.
        const QTime shown = minute >= 0 && minute < 24 * 60 ? timeOfMinute(int(minute)) : QTime();
        // A minute the day cannot hold shows the time of now.
        const QTime now = QTime::currentTime();
        // Without the blocker, setTime() would store what it shows, so a stored minute outside the
        // day would be overwritten with the present time just by opening the page. As it is, the
        // stored value changes only when the user picks a time.
        const QSignalBlocker quiet(time);
        time->setTime(shown.isValid() ? shown : QTime(now.hour(), now.minute()));
    });
    return line;
}

QWidget* SettingsView::privacySection()
{
    QWidget* box = column(8);
    add(box, note(L("Toplarken dosyalarının içine bakmam; yalnızca adına, türüne ve yerine bakarım. Hiçbir "
                    "dosyayı silmem, yediğim her şey geri alınır.",
                    "When I tidy, I never look inside your files; I only go by their name, type and place. I "
                    "never delete a file, and everything I eat can be put back."),
                  11));
    add(box, reported(L("Anonim kullanım istatistiği gönder", "Send anonymous usage stats"), UsageStats::enabledKey));
    // The second string of each pair becomes the button's object name and the action name handed
    // to AppActions on a click.
    add(box, buttons({{L("Gizli dosyalar", "Private files"), QStringLiteral("privacy")},
                      {L("Dosya güvenliği", "File safety"), QStringLiteral("safety")}}));
    return new Section2(L("GİZLİLİK", "PRIVACY"), box);
}

QWidget* SettingsView::aboutSection()
{
    QWidget* box = column(8);
    QLabel* version = text(versionLine(Updater::currentVersion(), Updater::currentBuild()), 12, Belly::ink(),
                           QFont::DemiBold);
    version->setObjectName(QStringLiteral("version"));
    // The text is fixed when the content is built; refresh() does not touch it.
    add(box, version);
    // The update button's label is chosen afresh whenever the page refreshes.
    add(box, buttons({{L("Güncelleme var mı?", "Check for updates"), QStringLiteral("update")},
                      {L("Geri bildirim", "Feedback"), QStringLiteral("feedback")}}));
    return new Section2(L("HAKKINDA", "ABOUT"), box);
}

QWidget* SettingsView::row(const QString& title, QWidget* control)
{
    return spread(text(title, 13, Belly::ink()), control, 0);
}

// The key also becomes the switch's object name. An empty `changed` means that the value is stored
// and nobody is told.
QWidget* SettingsView::toggle(const QString& title, const QString& key, std::function<void(bool)> changed)
{
    auto* box = new ToggleSwitch(Belly::tongue());
    box->setObjectName(key);
    box->setAccessibleName(title);
    // The clicked signal comes from a click and not from setChecked(), so the follower below can
    // set the switch without storing again. The value is stored before `changed` runs, so whoever
    // is told and reads the store finds the new value there.
    connect(box, &QAbstractButton::clicked, this, [key, changed](bool on) {
        settings().set(key, on);
        if (changed)
            changed(on);
    });
    follow(key, [this, box, key] { box->setChecked(flag(key)); });
    QLabel* label = text(title, 13, Belly::ink());
    label->setWordWrap(true);
    // The title may wrap onto more lines; the switch keeps its place at the right, centred against
    // them.
    return spread(label, box, 10);
}

QWidget* SettingsView::reported(const QString& title, const QString& key)
{
    // The key is captured by value, because the switch outlives this call and its argument.
    return toggle(title, key, [key](bool on) { AppActions::shared().setOption(key, on); });
}

QWidget* SettingsView::loginRow()
{
    // Only an installed program can start at log-in; a switch already on
    // can still be turned off.
    const bool installed = LoginItem::installed(m_executable);
    auto* box = new ToggleSwitch(Belly::tongue());
    box->setObjectName(QStringLiteral("login"));
    connect(box, &QAbstractButton::clicked, this, [this, box](bool on) {
        // A refusal shows no message: the switch goes back to the real state.
        (void)LoginItem::setEnabled(on, m_executable);
        // The click has already flipped the switch, so the state is read back: if turning on was
        // refused, enabled() still says false and the switch returns to off.
        box->setChecked(LoginItem::enabled());
    });
    // Kept apart from the followers because the login status belongs to the system, not to a
    // settings key. It first runs in the refresh() at the end of build().
    m_loginRefresh = [box, installed] {
        box->setChecked(LoginItem::enabled());
        // The order counts, since the second line reads what the first has set. Not installed and
        // off gives a dimmed switch; not installed but on leaves it usable, and once turned off it
        // dims at the next refresh.
        box->setEnabled(installed || box->isChecked());
    };
    const QString title = L("Bilgisayar açılınca başlat", "Start at login");
    box->setAccessibleName(title);
    QLabel* label = text(title, 13, Belly::ink());
    label->setWordWrap(true);
    QWidget* line = spread(label, box, 10);
    if (installed)
        return line;
    // When not installed, the row gets an explanation beneath it, so the caller receives a column
    // holding both instead of the bare row.
    QWidget* both = column(2);
    add(both, line);
    QLabel* why = note(LoginItem::notInstalledText(), 10);
    why->setObjectName(QStringLiteral("loginNote"));
    add(both, why);
    return both;
}

QWidget* SettingsView::buttons(const QList<std::pair<QString, QString>>& actions)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QList<PillLabel*> made;
    for (const auto& [label, name] : actions) {
        PillLabel* button = Pill{Belly::surface(), Belly::ink(), true}.makeBody(label);
        button->setObjectName(name);
        // The name is copied into the handler, which runs long after the list of actions is gone.
        // "look" is a change of page and goes to the hub, if a function for that was given; every
        // other name goes to AppActions.
        connect(button, &QAbstractButton::clicked, this, [this, name = name] {
            if (name == QLatin1String("look")) {
                if (m_goTab)
                    m_goTab(HubTab::look);
            } else {
                AppActions::shared().run(name);
            }
        });
        layout->addWidget(button);
        made.append(button);
    }
    // The stretch takes the spare width, so the buttons stay together at the left in their own
    // sizes.
    layout->addStretch(1);
    // Each row of buttons adds itself to one chain: the privacy row is made first, and the about
    // row then calls it before its own buttons. The earlier function has to be copied, since a
    // lambda reading the member at run time would find itself there and call itself without end.
    const auto previous = m_buttonsRefresh;
    m_buttonsRefresh = [this, made, previous] {
        if (previous)
            previous();
        for (PillLabel* button : made) {
            const QString name = button->objectName();
            if (name == QLatin1String("update")) {
                button->setText(Updater::shared().available() ? L("Yeni sürümü yükle", "Install new version")
                                                              : L("Güncelleme var mı?", "Check for updates"));
                // The two labels differ in length, so the layout has to ask the button for its
                // size again.
                button->updateGeometry();
            }
            // "look" stays enabled whatever `answers` says, and with `answers` unset so does every
            // other button. The member is read at each refresh, so a host that sets it after
            // construction, when the first build is already done, sees it take effect the next
            // time the page is shown.
            button->setEnabled(name == QLatin1String("look") || !answers || answers(name));
        }
    };
    return line;
}

// Muted and wrapping, so a long explanation grows downwards instead of widening the card.
QLabel* SettingsView::note(const QString& content, int pixels)
{
    QLabel* label = text(content, pixels, Belly::muted());
    label->setWordWrap(true);
    return label;
}
