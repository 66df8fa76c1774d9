/*
 * Builds the settings page from declared sections and rows and keeps its controls in step with the
 * stored settings. The constructor sorts the declarations and builds once; a change of language or
 * of the monster's name builds everything again. While building, controls register followers, tied
 * to one key, and refreshers, tied to none. A changed key runs its followers alone, while a
 * refresh, at the end of a build and at each showing, runs both lists. Controls write to the
 * settings and are set again through the change signal.
 */
#include "frame/views/SettingsView.h"

#include "base/Lang.h"
#include "base/Monster.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/PanelCard.h"
#include "ui/PanelHeader.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"
#include "ui/Section2.h"
#include "ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* kFieldStyle =
    "QLineEdit, QTimeEdit { background: rgba(255,255,255,20); color: rgb(237,230,255); border: none;"
    " border-radius: 8px; padding: 4px 10px; font-size: 12px;"
    " selection-background-color: rgb(194,173,255); selection-color: rgb(28,15,61); }";

QWidget* column(int spacing)
{
    auto* box = new QWidget;
    Draw::column(box, spacing);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return box;
}

} // namespace

SettingsView::SettingsView(Defaults& settings, QList<SettingsSectionPlace> sections, QList<SettingsRow> rows,
                           std::function<void(const QString&)> run, std::function<bool(const QString&)> answers,
                           QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_sections(std::move(sections))
    , m_rows(std::move(rows))
    , m_run(std::move(run))
    , m_answers(std::move(answers))
{
    // Stable, so sections with equal order stay as declared: orders 20, 10, 10 become the two 10s
    // in their old sequence, then 20.
    std::stable_sort(m_sections.begin(), m_sections.end(),
                     [](const SettingsSectionPlace& a, const SettingsSectionPlace& b) { return a.order < b.order; });
    for (const SettingsRow& r : std::as_const(m_rows)) {
        // A row is reached only through its section, so one whose section was never declared would
        // be missing from the page without a word. It stays in the list and is logged once here,
        // as the check is not part of a build.
        const bool declared = std::any_of(m_sections.cbegin(), m_sections.cend(),
                                          [&r](const SettingsSectionPlace& s) { return s.section == r.section; });
        if (!declared)
            qCritical("SettingsView: no module declared the section \"%.*s\" of a row", int(r.section.id.size()),
                      r.section.id.data());
    }
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const SettingsRow& a, const SettingsRow& b) { return a.order < b.order; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setStyleSheet(QString::fromLatin1(kFieldStyle));
    connect(&m_settings, &Defaults::changed, this, [this](const QString& key) { settingChanged(key); });
    build();
}

void SettingsView::follow(const QString& key, std::function<void()> fn)
{
    m_followers.append({key, std::move(fn)});
}

void SettingsView::onRefresh(std::function<void()> fn)
{
    m_refreshers.append(std::move(fn));
}

void SettingsView::settingChanged(const QString& key)
{
    // Titles and labels are made as finished text, so a new language or name needs new widgets.
    // The build ends with a refresh, which already runs the new followers; hence the return.
    if (key == QLatin1String(Lang::key) || key == QLatin1String(Monster::nameKey)) {
        build();
        return;
    }
    for (const auto& [watched, fn] : std::as_const(m_followers))
        if (watched == key)
            fn();
}

void SettingsView::showEvent(QShowEvent* event)
{
    // Button labels and their enabled state follow no key, so they may have gone stale while the
    // page was hidden.
    QWidget::showEvent(event);
    refresh();
}

void SettingsView::refresh()
{
    for (const auto& [key, fn] : std::as_const(m_followers))
        fn();
    for (const auto& fn : std::as_const(m_refreshers))
        fn();
}

// The whole content in the current language. The old content may be the
// sender of the change (the language menu), so it goes on a later turn.
void SettingsView::build()
{
    // The callbacks hold plain pointers to the old controls. They must go before those widgets are
    // deleted, or the next change would reach freed memory.
    m_followers.clear();
    m_refreshers.clear();
    if (m_content) {
        // Hidden at once, since the deletion waits for the event loop and the old card would
        // otherwise show together with the new one.
        m_content->hide();
        m_content->deleteLater();
    }

    QWidget* stack = column(12);
    stack->layout()->addWidget(new PanelHeader(
        L("AYARLAR", "SETTINGS"), L("\\(name) nasıl davransın?", "How should \\(name) behave?", {Monster::name(m_settings)}),
        Palette::lavender()));
    // A section with no widgets comes back as null and leaves no empty heading on the page.
    for (const SettingsSectionPlace& which : std::as_const(m_sections))
        if (QWidget* part = section(which))
            stack->layout()->addWidget(part);

    m_content = new PanelCard(Palette::lavender(), stack);
    layout()->addWidget(m_content);
    // Toggles are created unchecked and get their stored state only here, as buttons get their
    // enabled state.
    refresh();
}

QWidget* SettingsView::section(const SettingsSectionPlace& which)
{
    QWidget* box = column(8);
    // Points into the member list, which is not changed after the constructor, so the pointers
    // hold while the section is built.
    QList<const SettingsRow*> pressable;
    for (const SettingsRow& r : std::as_const(m_rows)) {
        if (r.section != which.section)
            continue;
        if (r.make) {
            if (QWidget* made = r.make(*this))
                box->layout()->addWidget(made);
        } else {
            pressable.append(&r);
        }
    }
    // Buttons share one line below the section's other rows, whatever their order: a button of
    // order 1 still comes after a made row of order 5. Order counts only among the buttons
    // themselves.
    if (!pressable.isEmpty())
        box->layout()->addWidget(buttons(pressable));
    // Reached when no row names this section or every maker returned null. The box has no parent
    // yet, so it must be deleted here.
    if (box->layout()->count() == 0) {
        delete box;
        return nullptr;
    }
    return new Section2(which.title(), box);
}

QLabel* SettingsView::text(const QString& content, int pixels, bool bold)
{
    return Draw::label(content, pixels, Palette::ink(), bold ? QFont::DemiBold : QFont::Normal);
}

// Left: the title; right: the control; at least 8 between them.
QWidget* SettingsView::spread(QLabel* title, QWidget* control, int spacing)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title, 1);
    // Eight is the floor: a plain row asks for 0 and gets 8, a toggle asks for 10 and gets 10.
    layout->addSpacing(std::max(8, spacing));
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return line;
}

QWidget* SettingsView::row(const QString& title, QWidget* control)
{
    // Beside a menu a longer language's title takes a second line.
    QLabel* label = text(title, 13);
    label->setWordWrap(true);
    return spread(label, control, 0);
}

QWidget* SettingsView::toggle(const QString& title, const Setting<bool>& setting)
{
    auto* box = new ToggleSwitch(Palette::tongue());
    box->setObjectName(setting.name());
    box->setAccessibleName(title);
    // Listens to clicked, which setChecked does not emit, so the follower below can set the switch
    // without writing the setting again.
    connect(box, &QAbstractButton::clicked, this, [this, setting](bool on) { setting.write(m_settings, on); });
    follow(setting.name(), [this, box, setting] { box->setChecked(setting.read(m_settings)); });
    QLabel* label = text(title, 13);
    label->setWordWrap(true);
    return spread(label, box, 10);
}

QWidget* SettingsView::buttons(const QList<const SettingsRow*>& rows)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const SettingsRow* r : rows) {
        PillLabel* button = Pill{Palette::surface(), Palette::ink(), true}.makeBody(r->label());
        button->setObjectName(r->action);
        // The action name is copied into the handler, which therefore does not depend on the row
        // pointer later.
        connect(button, &QAbstractButton::clicked, this, [this, name = r->action] {
            if (m_run)
                m_run(name);
        });
        layout->addWidget(button);
        m_refreshers.append([this, button, label = r->label] {
            const QString now = label();
            // The label is asked for again at each refresh, but the button is laid out anew only
            // when the text differs.
            if (button->text() != now) {
                button->setText(now);
                button->updateGeometry();
            }
            // Without a lookup function every button stays enabled; with one, a button whose
            // action is not answered is dimmed. The object name set above carries the action name.
            button->setEnabled(!m_answers || m_answers(button->objectName()));
        });
    }
    // Takes up the spare width, so the buttons keep to the start of the line.
    layout->addStretch(1);
    return line;
}

QLabel* SettingsView::note(const QString& content, int pixels)
{
    QLabel* label = Draw::label(content, pixels, Palette::muted());
    label->setWordWrap(true);
    return label;
}
