#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Lays a web deck out off screen at one slide's size and finds the texts
// that overflow their slide or their box. The engine runs in a program of
// its own (nomlet-page-measure) under a time limit. The result maps section
// numbers (the cover is 1) to the problems found, in Turkish for the AI;
// an empty map means no problem. A check that could not run (the program
// failed, timed out or answered nonsense) delivers no map at all, so that
// it is never taken for a deck that fits.
class SlideCheck : public QObject {
public:
    using Findings = QMap<int, QString>;
    using Done = std::function<void(const std::optional<Findings>&)>;

    static constexpr int kTimeoutMs = 10000;
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    struct Options {
        QString program;          // empty: nomlet-page-measure beside this program
        QStringList arguments;    // empty: the slide's size and the measuring script
        int timeoutMs = kTimeoutMs;
    };

    // Starts a check; `done` is called exactly once, on the main thread.
    static void run(const QString& html, Done done);
    static void run(const QString& html, Done done, const Options& options);

    // Checks started and not yet delivered.
    static int runningCount();

    // The script run in the laid-out page; it answers one JSON text.
    static QString measuringScript();

    // The script's answer: entries with whole-number keys and text values;
    // none when it is not a JSON object of texts.
    static std::optional<Findings> parse(const QByteArray& answer);

    // The measuring program beside this one.
    static QString measureProgram();

    // The measuring program's environment: this one's, with the engine's
    // sandbox off when running as root, where the engine refuses to start
    // with it. Only the measuring child gets it.
    static QStringList measureEnvironment();

private:
    explicit SlideCheck(Done done);
    void start(const QString& html, const Options& options);
    void finish(const std::optional<Findings>& findings);

    Done m_done;
    bool m_finished = false;
    static QList<SlideCheck*> s_running;
};
