#pragma once

#include "platform/ProcessRunner.h"

#include <QString>
#include <QStringList>

// A scope of the user's systemd around one child process, where the session
// has a user manager that makes them: the kernel then bounds the memory and
// the tasks of everything the process starts, whatever leaves its session.
// The scope's program is the one the runner started (systemd-run execs it):
// same process, same group and session, so time-outs, the runner's watch and
// the death of Nomlet reach it as before.
namespace UserScope {

// The path of systemd-run where the user's manager makes scopes (asked once
// per manager and tool: one that cannot, without delegation or refusing,
// leaves the caller's own bounds alone); else empty.
QString tool();

// The arguments of systemd-run before the program: a scope with
// `properties` ("MemoryMax=…"), ending in "--".
QStringList arguments(const QStringList& properties);

// `options` run in a scope with `properties`; as they are where none can be made.
ProcessRunner::Options wrap(ProcessRunner::Options options, const QStringList& properties);

} // namespace UserScope
