#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// How a second start reaches the running instance: a local socket in the
// private data folder (0700, so only this user can connect). The running
// instance listens; a second start asks it to reopen and leaves quietly
// once it answers.
class ReopenChannel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "yenidenAc";
    static constexpr int kAnswerMs = 1000;

    explicit ReopenChannel(QObject* parent = nullptr);
    ~ReopenChannel() override;

    // Listens in `dir`; only the holder of the single-instance lock calls it,
    // so a socket file left by a crash is ours to replace, and anything else
    // at the socket's name is moved aside ("yenidenAc-eski", …).
    bool listen(const QString& dir);
    // Runs on the main thread for every reopen request.
    std::function<void()> onReopen;

    // A second start: true when the running instance answered within
    // kAnswerMs.
    static bool askRunning(const QString& dir, int answerMs = kAnswerMs);

private:
    QLocalServer* m_server = nullptr;
};
