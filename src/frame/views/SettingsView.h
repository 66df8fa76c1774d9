#pragma once

#include "platform/Setting.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>
#include <utility>

class QLabel;
class SettingsView;

// A section of the settings page, named by its owner, who declares its title
// and place (`SettingsRows::addSettingsSection`); the frame's own four are
// here, a module may declare more.
struct SettingsSection {
    std::string_view id;
    friend bool operator==(SettingsSection, SettingsSection) = default;
    static const SettingsSection general, desktop, privacy, about;
};
inline constexpr SettingsSection SettingsSection::general{"general"};
inline constexpr SettingsSection SettingsSection::desktop{"desktop"};
inline constexpr SettingsSection SettingsSection::privacy{"privacy"};
inline constexpr SettingsSection SettingsSection::about{"about"};

// A declared section: its title (asked whenever the page is built, so it
// follows the language) and its place, lowest first.
struct SettingsSectionPlace {
    SettingsSection section;
    int order = 0;
    std::function<QString()> title;
};

// What a module shows on the settings page: a row made afresh whenever the
// page is built (also when the language changes), or a button that runs a
// named action; a section's buttons share one line under its rows.
struct SettingsRow {
    SettingsSection section = SettingsSection::general;
    int order = 0;
    std::function<QWidget*(SettingsView& page)> make;
    // A button: its label (asked at every refresh) and its action's name.
    std::function<QString()> label;
    QString action;
};

// The hub's settings page. It renders the rows modules declared; a switch
// only stores its setting, and the setting's owner reacts. The page starts
// nothing and opens nothing itself; it follows the stored values wherever
// they change and re-texts itself when the language changes.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // `run` carries out a button's named action; `answers` tells whether an
    // action has anywhere to go yet (the others' buttons are dimmed).
    // A row whose section nobody declared is left out, loudly.
    SettingsView(Defaults& settings, QList<SettingsSectionPlace> sections, QList<SettingsRow> rows,
                 std::function<void(const QString&)> run, std::function<bool(const QString&)> answers,
                 QWidget* parent = nullptr);

    Defaults& settings() const { return m_settings; }

    // Reads every value afresh; done each time the page comes on screen.
    void refresh();

    // Building blocks of the rows.
    // A switch row bound to `setting`: a click stores the new value.
    QWidget* toggle(const QString& title, const Setting<bool>& setting);
    // Left: the title; right: the control.
    QWidget* row(const QString& title, QWidget* control);
    QWidget* spread(QLabel* title, QWidget* control, int spacing);
    QLabel* note(const QString& text, int pixels);
    // A bold or plain line of text in the page's ink.
    QLabel* text(const QString& content, int pixels, bool bold = false);
    // `fn` runs once the row is in the page, at every refresh and whenever
    // `key` changes. Not at once: a row still without a parent that it
    // showed would come up as a window of its own, take the focus and
    // close the hub.
    void follow(const QString& key, std::function<void()> fn);
    // `fn` runs at every refresh, the first once the row is in the page
    // (what no setting announces: the login item).
    void onRefresh(std::function<void()> fn);

    static constexpr int kMenuWidth = 170;
    static constexpr int kSmallMenuWidth = 100;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void settingChanged(const QString& key);
    QWidget* section(const SettingsSectionPlace& which);
    QWidget* buttons(const QList<const SettingsRow*>& rows);

    Defaults& m_settings;
    QList<SettingsSectionPlace> m_sections;
    QList<SettingsRow> m_rows;
    std::function<void(const QString&)> m_run;
    std::function<bool(const QString&)> m_answers;
    QPointer<QWidget> m_content;
    QList<std::pair<QString, std::function<void()>>> m_followers;
    QList<std::function<void()>> m_refreshers;
};
