#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Desktop icon positions: the four operations the belly needs from whatever
// keeps the icons of the desktop in use. Positions travel as text, one
// "name\tx\ty" line per item, so that every backend answers in one form.
// Each call blocks its thread for at most its time limit and is never made
// on the main thread. An absent answer means the backend did not answer
// (failed or timed out); it has already said why through `log`.
class DesktopIcons {
public:
    struct Position {
        QString name;
        int x = 0;
        int y = 0;
        bool operator==(const Position&) const = default;
    };

    virtual ~DesktopIcons() = default;

    // False when this session keeps no icon positions this backend can reach.
    virtual bool available() const = 0;
    // Asks the desktop to redraw. Ignored result.
    virtual void update(double timeoutSeconds) = 0;
    // The names of every item on the desktop, joined by ", ".
    virtual std::optional<QString> listNames(double timeoutSeconds) = 0;
    // One "name\tx\ty\n" line per desktop item (empty text for an empty desktop).
    virtual std::optional<QString> readPositions(double timeoutSeconds) = 0;
    // Sets each position; answers the names that could not be placed, one a line.
    virtual std::optional<QString> setPositions(const QList<Position>& positions, double timeoutSeconds) = 0;

    // Where each backend writes its "applescript ..." style failure lines.
    std::function<void(const QString&)> log;

    // The backend for this session: GIO metadata when its tool is there,
    // else one that knows no positions.
    static std::shared_ptr<DesktopIcons> forSession(const QString& desktopDir);
};

// Knows no positions: every read is empty, every placement fails quietly.
class NullDesktopIcons : public DesktopIcons {
public:
    bool available() const override { return false; }
    void update(double) override {}
    std::optional<QString> listNames(double) override;
    std::optional<QString> readPositions(double) override { return QString(); }
    std::optional<QString> setPositions(const QList<Position>& positions, double) override;

    QString desktopDir;
};

// Positions kept by the desktop in the GIO metadata attribute
// "metadata::nautilus-icon-position" ("x,y"), read and written with the
// `gio` tool as child processes under the same time limits.
class GioDesktopIcons : public DesktopIcons {
public:
    explicit GioDesktopIcons(QString desktopDir, QString gioProgram = QStringLiteral("gio"));

    bool available() const override;
    void update(double) override {}
    std::optional<QString> listNames(double timeoutSeconds) override;
    std::optional<QString> readPositions(double timeoutSeconds) override;
    std::optional<QString> setPositions(const QList<Position>& positions, double timeoutSeconds) override;

    static constexpr const char* kAttribute = "metadata::nautilus-icon-position";

private:
    // Runs gio; absent (and logged) on a start failure, time-out or error status.
    std::optional<QByteArray> runGio(const QStringList& arguments, int timeoutMs);
    QStringList desktopNames() const;

    QString m_desktop;
    QString m_gio;
};
