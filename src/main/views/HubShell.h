#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class Hub;
class HubPopover;
class HubView;
class ShellParts;

// The hub in the running program: the popover that holds the hub's pages,
// where it opens, which page it shows, and the usage counts of its use.
class HubShell : public QObject {
    Q_OBJECT
public:
    HubShell(ShellParts& parts, Hub& hub, QObject* parent = nullptr);
    ~HubShell() override;

    // Launch step: makes the popover; pages join through its view's setPage.
    HubView& build();
    HubPopover* popover() const;

    // A toggle closes the hub when it shows `tab`; true when the toggle is
    // done with (closed, or nothing to do), false when `tab` should show.
    bool toggleCloses(const QString& tab);
    void showHub(const QString& tab);

    // Where the tray icon is; an empty rectangle when the tray won't say.
    std::function<QRect()> trayPlace;

private:
    // Under the tray icon when it says where it is, else by the monster.
    void showPopover();

    ShellParts& m_parts;
    Hub& m_hub;
    QPointer<HubPopover> m_popover;
};
