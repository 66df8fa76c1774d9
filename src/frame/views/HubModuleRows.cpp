// The frame's own rows of the settings page: the language, the user's name,
// starting at log-in, sounds, speech bubbles, the usage statistics and the
// version.
#include "frame/views/HubModule.h"

#include "base/Lang.h"
#include "base/UsageStats.h"
#include "frame/AIReady.h"
#include "frame/LaunchDefaults.h"
#include "frame/LoginItem.h"
#include "frame/Services.h"
#include "frame/FrameActionIds.h"
#include "frame/Updater.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/SettingsView.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "platform/Prompter.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/MenuBox.h"
#include "ui/ToggleSwitch.h"

#include <QAction>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace {

// The stored value is a language code, or "auto" for the computer's own; each entry carries its
// code as item data, so the names shown can change without touching the setting.
QWidget* languageRow(SettingsView& page)
{
    Defaults& settings = page.settings();
    auto* language = new MenuBox;
    language->setObjectName(Lang::key);
    language->setFixedWidth(SettingsView::kMenuWidth);
    language->addItem(L("Bilgisayara göre", "Same as the computer"), QStringLiteral("auto"));
    for (const Lang::Language& lang : Lang::all())
        language->addItem(lang.name, lang.code);
    // Must come after the entries are added, since findData searches them. A stored code that is
    // not in the list gives -1, and the box then shows no choice at all.
    language->setCurrentIndex(language->findData(Lang::setting.read(settings)));
    // QComboBox emits activated for the user's choices only, so setting the index above writes
    // nothing back. The handler holds the settings by reference, so they must outlive the box.
    QObject::connect(language, &QComboBox::activated, language, [language, &settings](int index) {
        Lang::setting.write(settings, language->itemData(index).toString());
    });
    return page.row(L("Dil", "Language"), language);
}

// The field and the setting follow each other: typing writes the setting at every keystroke, and
// the follow callback brings the stored name into the field.
QWidget* nameRow(SettingsView& page)
{
    Defaults& settings = page.settings();
    const Setting<QString>& setting = LaunchDefaults::userName;
    auto* name = new QLineEdit;
    name->setObjectName(setting.name());
    name->setFixedWidth(SettingsView::kMenuWidth);
    name->setPlaceholderText(L("Adın", "Your name"));
    // A widget's palette can only be changed through a copy that is set again.
    QPalette pal = name->palette();
    pal.setColor(QPalette::PlaceholderText, Palette::muted());
    name->setPalette(pal);
    // QLineEdit emits textEdited for typing but not for setText, so a name filled in by the
    // callback below is not written back and the two cannot chase each other.
    QObject::connect(name, &QLineEdit::textEdited, name,
                     [&settings, setting](const QString& typed) { setting.write(settings, typed); });
    // The comparison matters because setText moves the cursor to the end and clears the undo
    // history. When the text already equals the stored name, as after the user's own keystroke,
    // the field is left alone and typing in the middle of a name goes on undisturbed.
    page.follow(setting.name(), [name, &settings, setting] {
        const QString stored = setting.read(settings);
        if (name->text() != stored)
            name->setText(stored);
    });
    return page.row(L("Sana nasıl seslensin?", "What should it call you?"), name);
}

// Only an installed program can start at log-in; a switch already on can
// still be turned off.
QWidget* loginRow(SettingsView& page, const QString& executable)
{
    // Read once, when the row is built; the refresh below and the choice of layout both use this
    // same answer.
    const bool installed = LoginItem::installed(executable);
    auto* box = new ToggleSwitch(Palette::tongue());
    box->setObjectName(QStringLiteral("login"));
    // The clicked signal comes from a click and not from setChecked, so putting the switch right
    // inside the handler does not call it again.
    QObject::connect(box, &QAbstractButton::clicked, box, [box, executable](bool on) {
        // A refusal shows no message: the switch goes back to the real state.
        (void)LoginItem::setEnabled(on, executable);
        box->setChecked(LoginItem::enabled());
    });
    // The order counts: isChecked must see the real state set just before it. For a program that
    // is not installed, a switch that is on stays usable; once it has been turned off, the next
    // refresh greys it out.
    page.onRefresh([box, installed] {
        box->setChecked(LoginItem::enabled());
        box->setEnabled(installed || box->isChecked());
    });
    const QString title = L("Bilgisayar açılınca başlat", "Start at login");
    // The title stands in a separate label, so the switch needs the text itself for screen
    // readers.
    box->setAccessibleName(title);
    QLabel* label = page.text(title, 13);
    label->setWordWrap(true);
    QWidget* line = page.spread(label, box, 10);
    if (installed)
        return line;
    // Not installed: the same line goes into a column with a note under it that tells why the
    // switch can't be turned on.
    auto* both = new QWidget;
    Draw::column(both, 2);
    both->layout()->addWidget(line);
    QLabel* why = page.note(LoginItem::notInstalledText(), 10);
    why->setObjectName(QStringLiteral("loginNote"));
    both->layout()->addWidget(why);
    return both;
}

} // namespace

// "Nomlet 1.4 (27)"; without the parentheses for build 0.
QString HubModule::versionLine(const QString& version, qint64 build)
{
    QString line = QStringLiteral("Nomlet ") + version;
    // Negative builds are left out along with 0.
    if (build >= 1)
        line += QStringLiteral(" (%1)").arg(build);
    return line;
}

// Starting at log-in by name (no menu item carries it): the check mark shows
// the real state, also after a failed switch.
void HubModule::toggleLogin(QAction* item)
{
    // The new state is the opposite of the real one, not of the item's check mark, which may be
    // out of date.
    const Result<void> switched = LoginItem::setEnabled(!LoginItem::enabled(), executable);
    if (!switched) {
        Prompter::Alert alert;
        alert.message = L("Ayar değiştirilemedi", "Couldn't change the setting");
        alert.informative = switched.error();
        alert.buttons = {L("Tamam", "OK")};
        m_basics.prompter().alert(alert);
    }
    // The item may be null. The state is read again here, after success and failure alike, rather
    // than taken from what was asked for.
    if (item)
        item->setChecked(LoginItem::enabled());
}

// Only declares: the row functions run when a settings page asks for its rows, and the section
// titles are functions too, so L picks the language at the time of the call and not at declaring.
void HubModule::declareRows()
{
    m_actions.addAction(FrameActionIds::toggleLogin, [this](QAction* item) { toggleLogin(item); });
    using G = SettingsSection;
    m_settingsRows.addSettingsSection(G::general, 10, [] { return L("GENEL", "GENERAL"); });
    m_settingsRows.addSettingsSection(G::desktop, 20, [] { return L("MASAÜSTÜ", "DESKTOP"); });
    m_settingsRows.addSettingsSection(G::privacy, 50, [] { return L("GİZLİLİK", "PRIVACY"); });
    m_settingsRows.addSettingsSection(G::about, 60, [] { return L("HAKKINDA", "ABOUT"); });
    m_prefs.declare(LaunchDefaults::sound);
    m_prefs.declare(LaunchDefaults::talk);
    m_settingsRows.addSettingsRow(G::general, 10, languageRow);
    m_settingsRows.addSettingsRow(G::general, 20, nameRow);
    // Captures this rather than the path, so `executable` is read when the row is built and may
    // still be set after the rows are declared.
    m_settingsRows.addSettingsRow(G::general, 30, [this](SettingsView& page) { return loginRow(page, executable); });
    m_settingsRows.addSettingsRow(G::general, 40, [](SettingsView& page) {
        return page.toggle(L("Sesler", "Sounds"), LaunchDefaults::sound);
    });
    m_settingsRows.addSettingsRow(G::general, 50, [](SettingsView& page) {
        return page.toggle(L("Konuşma balonları", "Speech bubbles"), LaunchDefaults::talk);
    });
    m_settingsRows.addSettingsRow(G::privacy, 20, [](SettingsView& page) {
        return page.toggle(L("Anonim kullanım istatistiği gönder", "Send anonymous usage stats"), UsageStats::enabledSetting);
    });
    m_settingsRows.addSettingsRow(G::about, 10, [](SettingsView& page) {
        QLabel* version = page.text(versionLine(Updater::currentVersion(), Updater::currentBuild()), 12, true);
        version->setObjectName(QStringLiteral("version"));
        return version;
    });
    // Turning speech bubbles off also takes away the one on screen at that moment; turning them on
    // needs nothing here.
    m_prefs.observe(LaunchDefaults::talk, std::function<void(bool)>([this](bool on) {
        if (!on)
            m_stage.bubble().hide();
    }));
    // Turning this on without a working AI brings a hint whose callback opens the hub on its "ai"
    // page. A missing AIReady service counts as not ready. The setting itself is not changed here.
    m_prefs.observe(LaunchDefaults::autoName, std::function<void(bool)>([this](bool on) {
        const AIReady* ai = m_services.find<AIReady>();
        if (on && !(ai && ai->ready()))
            m_stage.quip({L("Önce yapay zekâ ayarlarını yapmalısın.", "Set up the AI first.")}, 1.0, 5.0,
                         [this] { showHub(QStringLiteral("ai")); });
    }));
}
