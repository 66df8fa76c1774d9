#pragma once

#include "main/Hub.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QLabel;

// The hub's settings page. Every control is bound to one settings key: a
// change is stored at once, and the switches the program must act on at
// once (and the action buttons) also report through AppActions. The page
// starts nothing and opens nothing itself; it follows the stored values
// wherever they change and re-texts itself when the language changes.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // A key the page binds and what it shows while the key holds nothing
    // (registered defaults come first).
    struct Binding {
        QString key;
        QJsonValue fallback;
    };
    // In the order of the page.
    static const QList<Binding>& bindings();
    static QJsonValue fallback(const QString& key);

    // `goTab` switches the hub to another page; `executable` is the program
    // that starting at log-in would run.
    SettingsView(std::function<void(HubTab)> goTab, QString executable, QWidget* parent = nullptr);

    // Run when the language changes while the page shows, so that no
    // conversation goes on in the old one (unset: nothing to reset).
    std::function<void()> resetChat;
    // Whether a named action has anywhere to go yet; the buttons of the
    // others are dimmed. Unset: every action has.
    std::function<bool(const QString&)> answers;

    // Reads every value afresh, with the login status and the update
    // button's label; done each time the page comes on screen.
    void refresh();

    // The scheduled clean-up's minute of the day and the time it shows.
    static int minuteOfDay(const QTime& time);
    // An invalid time for a minute outside the day.
    static QTime timeOfMinute(int minute);
    // 1 = Sunday … 7 = Saturday in the interface language; any other number
    // as itself.
    static QString weekdayName(int number);
    // "Nomlet 1.4 (27)"; without the parentheses for build 0.
    static QString versionLine(const QString& version, qint64 build);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void settingChanged(const QString& key);
    bool flag(const QString& key) const;

    QWidget* generalSection();
    QWidget* desktopSection();
    QWidget* rulesSection();
    QWidget* privacySection();
    QWidget* aboutSection();

    QWidget* row(const QString& title, QWidget* control);
    // A switch row: stores the new value under `key`, then calls `changed`.
    QWidget* toggle(const QString& title, const QString& key, std::function<void(bool)> changed);
    // A switch row that reports its change through the bridge.
    QWidget* reported(const QString& title, const QString& key);
    QWidget* loginRow();
    QWidget* timeRow();
    // One capsule per (label, action name).
    QWidget* buttons(const QList<std::pair<QString, QString>>& actions);
    QLabel* note(const QString& text, int pixels);
    // `fn` runs now and again whenever `key` changes.
    void follow(const QString& key, std::function<void()> fn);

    std::function<void(HubTab)> m_goTab;
    QString m_executable;
    QPointer<QWidget> m_content;
    QList<std::pair<QString, std::function<void()>>> m_followers;
    std::function<void()> m_loginRefresh;
    std::function<void()> m_buttonsRefresh;
};
