#pragma once

#include "platform/ProcessRunner.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QString>

// The demo film's screen recording: ffmpeg grabbing the X display (the
// pointer drawn, no sound) into a raw file, stopped by its "q" key, and
// shrunk afterwards to fit 1920 × 1080. A Wayland session cannot be
// grabbed, so there is no recording there.
class DemoRecorder : public QObject {
    Q_OBJECT
public:
    explicit DemoRecorder(QObject* parent = nullptr);
    ~DemoRecorder() override;

    // Whether this session can be recorded; `why` says what is missing.
    static bool available(QString* why = nullptr);

    // Starts grabbing `area` of the display into `rawPath`; false with
    // `error` when ffmpeg could not be started.
    bool start(const QString& rawPath, const QRect& area, QString* error = nullptr);
    bool running() const;
    // Asks the recorder to finish its file; interrupts it after `graceMs`
    // when it is still running then.
    void stop(int graceMs = 2000);

    // Re-encodes `raw` to fit 1920 × 1080 into `small`, replacing an earlier
    // one, within `timeoutMs`; the result of the child process.
    static ProcessRunner::Result shrink(const QString& raw, const QString& small, int timeoutMs = 900000);

signals:
    // The recorder ended: its exit status and what it printed.
    void ended(int exitCode, const QString& output);

private:
    QPointer<QProcess> m_process;
};
