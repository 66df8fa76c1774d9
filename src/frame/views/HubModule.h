#pragma once

#include "frame/HubPanel.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class Hub;
class HubPopover;
class HubView;
class QAction;

// The hub in the running program: the popover that holds the hub's pages,
// where it opens, which page it shows, and the usage counts of its use; the
// frame's own menu items, its settings page and that page's own rows.
class HubModule : public QObject,
                  public Module,
                  public HubPanel,
                  private Takes<Basics, Stage, Prefs, NamedActions, MenuRows, SettingsRows, HubPages, LaunchSteps, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep monsterClick{"monsterClick"};
        static constexpr LaunchStep hubPopover{"hubPopover"};
    };

    using Parts = Takes;
    HubModule(Parts parts, Hub& hub, QObject* parent = nullptr);
    ~HubModule() override;

    void declare() override;
    void launch() override;

    // Launch step: makes the popover with every page modules declared.
    HubView& build();
    HubPopover* popover() const;
    Hub& hub() const { return m_hub; }

    // A toggle closes the hub when it shows `tab`, else shows it on `tab`.
    void toggleHub(const QString& tab);
    void showHub(const QString& tab) override;
    // The belly (the chat with the AI switch on), or the monster back first
    // when it is hidden.
    void toggleBelly();
    void toggleTalkPanel() override;

    // "Nomlet 1.4 (27)"; without the parentheses for build 0.
    static QString versionLine(const QString& version, qint64 build);

    // Where the tray icon is; an empty rectangle when the tray won't say.
    std::function<QRect()> trayPlace;
    // The program that starting at log-in runs.
    QString executable;

signals:
    // Every request for the hub, as asked, before it is carried out.
    void toggleRequested(const QString& tab);
    void showRequested(const QString& tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the toggle is done with (closed, or nothing to do).
    bool toggleCloses(const QString& tab);
    void declareRows();
    void toggleLogin(QAction* item);
    QWidget* settingsPage();

    // Under the tray icon when it says where it is, else by the monster.
    void showPopover();

    Hub& m_hub;
    QPointer<HubPopover> m_popover;
    QPointer<QWidget> m_watchedMonster;
    // A press on the monster closed the hub: the click it starts asks for nothing.
    bool m_closedByPress = false;
};
