/*
 * Reads and sets desktop icon positions by running the gio tool, with a fallback backend that
 * places nothing. forSession picks one of the two, and both list names straight from the desktop
 * folder. readPositions asks about all names in one run and turns the output into tab-separated
 * lines, while setPositions starts a run per item and shares one time limit among them.
 */
#include "DesktopIcons.h"

#include "platform/ProcessRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// QDir::System keeps links whose target is gone; dot files stay out because QDir::Hidden is not
// given.
QStringList visibleNames(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

} // namespace

std::shared_ptr<DesktopIcons> DesktopIcons::forSession(const QString& desktopDir)
{
    auto gio = std::make_shared<GioDesktopIcons>(desktopDir);
    if (gio->available())
        return gio;
    auto none = std::make_shared<NullDesktopIcons>();
    // This backend's listNames still reads the folder, so it needs the path though it knows no
    // positions.
    none->desktopDir = desktopDir;
    return none;
}

std::optional<QString> NullDesktopIcons::listNames(double)
{
    return visibleNames(desktopDir).join(QStringLiteral(", "));
}

// Answers all names as failed, not an absent value, which would mean that the backend did not
// answer.
std::optional<QString> NullDesktopIcons::setPositions(const QList<Position>& positions, double)
{
    QString failed;
    for (const Position& p : positions)
        failed += p.name + '\n';
    return failed;
}

GioDesktopIcons::GioDesktopIcons(QString desktopDir, QString gioProgram)
    : m_desktop(std::move(desktopDir))
    , m_gio(std::move(gioProgram))
{
}

bool GioDesktopIcons::available() const
{
    // The attribute lives in the session's metadata store (gvfsd-metadata);
    // without a session bus there is nothing to keep it.
    if (QStandardPaths::findExecutable(m_gio).isEmpty() && !QFileInfo(m_gio).isExecutable())
        return false;
    // A variable that is set but empty counts as no session bus.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

QStringList GioDesktopIcons::desktopNames() const
{
    return visibleNames(m_desktop);
}

std::optional<QByteArray> GioDesktopIcons::runGio(const QStringList& arguments, int timeoutMs)
{
    ProcessRunner::Options o;
    o.program = m_gio;
    o.arguments = arguments;
    o.timeoutMs = timeoutMs;
    o.graceMs = 1000;
    const ProcessRunner::Result r = ProcessRunner::run(o);
    if (!r.started) {
        if (log)
            log("gio baslatilamadi: " + r.startError);
        return std::nullopt;
    }
    if (r.timedOut) {
        if (log)
            log(QStringLiteral("gio zaman asimi (masaustu cevap vermedi)"));
        return std::nullopt;
    }
    // An error status drops the whole output, so readPositions never works from a run that failed
    // partway.
    if (!r.ok()) {
        if (log)
            log("gio hata: " + QString::fromUtf8(r.stderrBytes).trimmed());
        return std::nullopt;
    }
    return r.stdoutBytes;
}

std::optional<QString> GioDesktopIcons::listNames(double)
{
    return desktopNames().join(QStringLiteral(", "));
}

std::optional<QString> GioDesktopIcons::readPositions(double timeoutSeconds)
{
    const QStringList names = desktopNames();
    // gio info needs at least one location, so an empty desktop is answered without a run.
    if (names.isEmpty())
        return QString();
    QStringList args{QStringLiteral("info"), QStringLiteral("-a"), QString::fromLatin1(kAttribute), QStringLiteral("--")};
    for (const QString& n : names)
        args << m_desktop + '/' + n;
    const auto out = runGio(args, int(timeoutSeconds * 1000));
    if (!out)
        return std::nullopt;
    // "local path: …" opens each item's block; its attribute line follows.
    QString text;
    // The item whose block is being read; empty for a path outside the desktop, whose attribute is
    // then passed over. "local path: /home/u/Desktop/a.txt" followed by the attribute value
    // "120,64" gives "a.txt", "120" and "64" with tabs between. An item without the attribute
    // gives no line.
    QString current;
    const QString attr = QStringLiteral("  ") + QString::fromLatin1(kAttribute) + QStringLiteral(": ");
    for (const QString& line : QString::fromUtf8(*out).split('\n')) {
        if (line.startsWith(QStringLiteral("local path: "))) {
            const QString path = line.mid(12);
            current = path.startsWith(m_desktop + '/') ? path.mid(m_desktop.size() + 1) : QString();
        } else if (line.startsWith(attr) && !current.isEmpty() && !current.contains('/')) {
            const QStringList xy = line.mid(attr.size()).trimmed().split(',');
            if (xy.size() == 2)
                text += current + '\t' + xy[0].trimmed() + '\t' + xy[1].trimmed() + '\n';
        }
    }
    return text;
}

std::optional<QString> GioDesktopIcons::setPositions(const QList<Position>& positions, double timeoutSeconds)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 limitMs = qint64(timeoutSeconds * 1000);
    QString failed;
    for (const Position& p : positions) {
        // Each item gets what the earlier ones left: with a limit of 5 s and 4.2 s gone, this run
        // may take 800 ms. Running out gives an absent answer, though items already placed keep
        // their new spots.
        const qint64 left = limitMs - clock.elapsed();
        const QString path = m_desktop + '/' + p.name;
        if (left <= 0) {
            if (log)
                log(QStringLiteral("gio zaman asimi (masaustu cevap vermedi)"));
            return std::nullopt;
        }
        // A slash in the name could lead out of the desktop folder, so such a name is refused
        // before gio runs.
        if (p.name.contains('/') || !QFileInfo::exists(path)) {
            failed += p.name + '\n';
            continue;
        }
        // Not run through runGio, whose absent answer does not tell a time-out from an error
        // status: here the first ends the whole call, while the second costs just this item.
        ProcessRunner::Options o;
        o.program = m_gio;
        o.arguments = {QStringLiteral("set"), QStringLiteral("--"), path, QString::fromLatin1(kAttribute),
                       QString::number(p.x) + ',' + QString::number(p.y)};
        o.timeoutMs = int(left);
        o.graceMs = 1000;
        const ProcessRunner::Result r = ProcessRunner::run(o);
        if (r.timedOut) {
            if (log)
                log(QStringLiteral("gio zaman asimi (masaustu cevap vermedi)"));
            return std::nullopt;
        }
        if (!r.ok())
            failed += p.name + '\n';
    }
    return failed;
}
