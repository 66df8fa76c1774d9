/*
 * Drives one ffmpeg child at a time. A recording is ended by writing "q" to its standard input,
 * which lets ffmpeg close the file properly, and SIGINT follows if that takes too long. The end is
 * reported through the ended signal from the event loop, whereas shrink runs a separate ffmpeg and
 * returns its result directly.
 */
#include "DemoRecorder.h"

#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

DemoRecorder::DemoRecorder(QObject* parent) : QObject(parent) {}

// Blocks for up to 3 seconds after "q" and up to 3 more after SIGINT, so that the film can be
// completed before the QProcess child is destroyed, which would kill it outright.
DemoRecorder::~DemoRecorder()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->write("q");
        if (!m_process->waitForFinished(3000)) {
            ::kill(pid_t(m_process->processId()), SIGINT);
            m_process->waitForFinished(3000);
        }
    }
}

bool DemoRecorder::available(QString* why)
{
    const auto fail = [why](const char* text) {
        if (why)
            *why = QString::fromUtf8(text);
        return false;
    };
    // Tested before DISPLAY because a Wayland session often sets that too, for its X compatibility
    // server.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return fail("wayland");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return fail("no X display");
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return fail("no ffmpeg");
    return true;
}

bool DemoRecorder::start(const QString& rawPath, const QRect& area, QString* error)
{
    if (running()) {
        if (error)
            *error = QStringLiteral("already recording");
        return false;
    }
    // Even sizes: the encoder's colour planes are halved.
    const int w = area.width() & ~1;
    // Clearing the lowest bit rounds down: 1081 becomes 1080, and 1080 stays.
    const int h = area.height() & ~1;
    auto* p = new QProcess(this);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // When this program dies the recorder finishes its file and ends too.
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGINT); });
    // For display ":0" and an area at 100,50 this gives ":0+100,50".
    const QString input = qEnvironmentVariable("DISPLAY") + QStringLiteral("+%1,%2").arg(area.x()).arg(area.y());
    p->start(QStringLiteral("ffmpeg"),
             {"-hide_banner", "-nostats", "-loglevel", "error", "-f", "x11grab", "-draw_mouse", "1", "-framerate",
              "30", "-video_size", QStringLiteral("%1x%2").arg(w).arg(h), "-i", input, "-an", "-c:v", "libx264",
              "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-f", "mov", "-y", rawPath});
    // The finished handler is connected only after this, so a failed start is reported by the
    // return value and never by ended.
    if (!p->waitForStarted(5000)) {
        if (error)
            *error = p->errorString();
        p->deleteLater();
        return false;
    }
    m_process = p;
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus) {
        const QString output = QString::fromUtf8(p->readAll());
        p->deleteLater();
        emit ended(code, output);
    });
    return true;
}

bool DemoRecorder::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void DemoRecorder::stop(int graceMs)
{
    if (!running())
        return;
    m_process->write("q");
    // The timer holds this particular process, not the member, so a recording started within the
    // grace time is not interrupted. The pointer turns null once the process is deleted.
    QPointer<QProcess> p = m_process;
    QTimer::singleShot(graceMs, this, [p] {
        if (p && p->state() != QProcess::NotRunning)
            ::kill(pid_t(p->processId()), SIGINT);
    });
}

ProcessRunner::Result DemoRecorder::shrink(const QString& raw, const QString& small, int timeoutMs)
{
    // Written beside and put in place once whole; the small file is ours.
    const QString part = small + QStringLiteral(".part");
    ProcessRunner::Options o;
    o.program = QStringLiteral("ffmpeg");
    // The format is named because ffmpeg cannot tell it from ".part". A 2880 × 1800 recording
    // comes out as 1728 × 1080.
    o.arguments = {"-hide_banner", "-nostats", "-loglevel", "error", "-nostdin", "-i", raw, "-vf",
                   "scale=w=1920:h=1080:force_original_aspect_ratio=decrease:force_divisible_by=2", "-an", "-c:v",
                   "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-f", "mov", "-y", part};
    o.timeoutMs = timeoutMs;
    o.mergeChannels = true;
    ProcessRunner::Result r = ProcessRunner::run(o);
    if (r.ok()) {
        // QFile::rename refuses to replace an existing file, so the old one goes first.
        QFile::remove(small);
        QFile::rename(part, small);
    } else {
        QFile::remove(part);
    }
    return r;
}
