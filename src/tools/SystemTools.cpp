/*
 * Answers the AI's two system requests through the callbacks and lists in Hands. To quit an app,
 * the name from the call is matched against the open windows, each window is traced through its
 * process to a running app, and the first hit goes to the confirm callback. The lists are read
 * afresh on each search, so nothing found is kept between calls.
 */
#include "tools/SystemTools.h"

#include "base/Fold.h"
#include "platform/WindowList.h"
#include "system/AppFinder.h"
#include "tools/ToolArgs.h"

#include <QHash>

#include <unistd.h>

SystemTools::SystemTools(Hands hands)
    : m_hands(std::move(hands))
{
}

QString SystemTools::status() const
{
    return m_hands.report ? m_hands.report() : QString();
}

std::optional<SystemTools::Found> SystemTools::find(const QString& name) const
{
    // An empty name must stop here: every text contains the empty string, so it would match the
    // first app with any name.
    if (!m_hands.windows || name.isEmpty())
        return std::nullopt;
    // Folded the Turkish way, so "GEDIT" and "gedit" meet whatever the locale.
    const QString wanted = fold(name);
    const auto holds = [&](const QString& text) { return !text.isEmpty() && fold(text).contains(wanted); };

    // The open apps as the machine page lists them: never this program, the
    // file manager or the desktop's shell.
    const std::vector<ProcFs::Process> processes = m_hands.fs.processes(::getuid(), true);
    const QList<RunningApp> apps = AppFinder::running(processes, m_hands.fs, *m_hands.windows);
    QHash<int, QString> unitOf;
    for (const ProcFs::Process& p : processes)
        unitOf.insert(p.pid, p.unit);
    // A window may belong to another process of the app than the one listed. With an app listed as
    // pid 100 in unit U, a window of pid 107 in U still finds it. The empty-unit check matters
    // because an unknown pid looks up as an empty unit, which would equal that of any app without
    // one.
    const auto appOf = [&](int pid) -> const RunningApp* {
        for (const RunningApp& app : apps) {
            if (app.pid == pid || (!app.unit.isEmpty() && unitOf.value(pid) == app.unit))
                return &app;
        }
        return nullptr;
    };

    for (const WindowList::Window& window : m_hands.windows->windows()) {
        if (window.pid <= 0 || window.pid == ::getpid())
            continue;
        const RunningApp* app = appOf(window.pid);
        if (!app)
            continue;
        if (holds(app->name) || holds(window.className) || holds(window.appId))
            return Found{*app, app->name.isEmpty() ? name : app->name};
    }
    return std::nullopt;
}

QString SystemTools::quitApp(const QJsonObject& arguments)
{
    const QString name = ToolArgs::text(arguments, QStringLiteral("ad")).value_or(QString()).trimmed();
    if (name.isEmpty())
        return QStringLiteral("Uygulama adı gerekli.");
    const std::optional<Found> found = find(name);
    if (!found)
        return '"' + name + "\" adında açık bir uygulama bulunamadı (dosya yöneticisi, masaüstü ve zumbak kapatılamaz).";
    if (m_hands.confirmQuit && m_hands.confirmQuit(found->app, found->name))
        return QStringLiteral("Kapatma isteği gönderildi.");
    return QStringLiteral("Kullanıcı kapatmayı reddetti.");
}
