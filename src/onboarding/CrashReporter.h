#pragma once

#include "platform/Setting.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class Defaults;
class Privacy;
class Prompter;
class QObject;
class Timers;

// Crash reports: the signal handler that leaves them, and at the next start
// the offer to send a short, masked digest of the newest one. A report is
// offered at most once; the user may choose to always send without being
// asked.
class CrashReporter {
public:
    // When the reports folder was last looked at (seconds since 2001).
    static inline constexpr const char* lookedKey = "cokmeBakisi";
    // Send digests without asking.
    static inline constexpr const char* alwaysSendKey = "cokmeHepGonder";
    static constexpr Setting<double> lookedSetting{lookedKey, 0.0};
    static constexpr Setting<bool> alwaysSendSetting{alwaysSendKey, false};
    static inline constexpr const char* kReportPrefix = "Nomlet";
    static constexpr int kOfferDelayMs = 4000;
    static constexpr int kMaxFrames = 40;
    static constexpr int kMaxNote = 600;
    static constexpr int kMaxFallback = 12000;
    // Reports the handler writes are a few kilobytes; a larger one is not its.
    static constexpr qint64 kMaxReportBytes = 4 * 1024 * 1024;

    using Send = std::function<void(const QString& digest)>;

    struct Setup {
        Defaults& settings;
        const Privacy& shield; // masks the digest
        Prompter& prompter;
        Timers& timers;
        QObject* context; // the offer is dropped once it is gone
        QString folder;   // where the reports are
        QDateTime now;
    };

    // $XDG_STATE_HOME/Munchery/DiagnosticReports.
    static QString reportsFolder();
    // Installs the handler that writes reports there (at program start).
    static bool installHandler();
    // The first line of every report this build writes.
    static QByteArray reportHeader();

    // Looks for reports that came since the last look and, when there are
    // any, offers the newest 4 s later (or sends it at once when the user
    // chose so). Returns after the look.
    static void checkOnLaunch(const Setup& setup, Send send);
    // The look alone: the digest to offer, if any; moves the last look on.
    static std::optional<QString> newDigest(Defaults& settings, const Privacy& shield, const QString& folder,
                                            const QDateTime& now);
    // The question; sends on "Send".
    static void offer(Prompter& prompter, Defaults& settings, const QString& digest, const Send& send);

    // The digest of one report: version, signal and the crashing thread's
    // frames; the home folder as "~", private names masked.
    static QString summarize(const QString& text, const Privacy& shield);

    // What goes to the service for a digest.
    static QJsonObject record(const QString& digest);
    // Posts the digest to the service's feedback address; nothing without
    // one. The answer is not awaited.
    static void post(const QString& digest);
};
