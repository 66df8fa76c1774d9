#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class Privacy;
class Prompter;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The Private files window's content: the shield switch, the protected
// folders, the files that look private by name and the files the user has
// unlocked. It keeps only what it shows; every change goes through the
// shield it is given.
class PrivacyView : public QWidget {
    Q_OBJECT
public:
    // `close` closes the hosting window; `bellyPaths` gives the places the
    // belly's items were eaten from (empty function: nothing is added).
    PrivacyView(Privacy& shield, std::function<void()> close, std::shared_ptr<Prompter> prompter,
                std::function<QStringList()> bellyPaths, QWidget* parent = nullptr);
    void refresh();

    // What the view shows (tests).
    bool shownEnabled() const { return m_enabled; }
    QStringList shownFolders() const { return m_folders; }
    QMap<QString, double> shownUnlocked() const { return m_unlocked; }
    QStringList shownFound() const { return m_found; }

    // The files that look private by name in `folders` (one level, hidden
    // items skipped) and at `extra`, not unlocked by `shield`, in natural name
    // order.
    static QStringList collect(const QStringList& folders, const QStringList& extra, const Privacy& shield);
    // A path with the home folder written as "~".
    static QString tildePath(const QString& path, const QString& home);
    // The unlock moment in the interface language's locale.
    static QString momentText(double secondsSince1970);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void switchClicked(bool on);
    void addFolders();
    void removeFolder(const QString& folder);
    void unlock(const QString& path);
    void lockAgain(const QString& path);

    void rebuildFolders();
    void rebuildFound();
    void rebuildUnlocked();

    Privacy& m_shield;
    std::function<void()> m_close;
    std::shared_ptr<Prompter> m_prompter;
    std::function<QStringList()> m_bellyPaths;

    bool m_enabled = true;
    QStringList m_folders;
    QMap<QString, double> m_unlocked;
    QStringList m_found;

    QCheckBox* m_switch = nullptr;
    QVBoxLayout* m_folderRows = nullptr;
    QLabel* m_noneFound = nullptr;
    QScrollArea* m_foundScroll = nullptr;
    QVBoxLayout* m_foundRows = nullptr;
    QWidget* m_unlockedGroup = nullptr;
    QVBoxLayout* m_unlockedRows = nullptr;
};
