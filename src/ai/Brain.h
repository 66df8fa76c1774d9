#pragma once

#include "privacy/BrainOutput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class Defaults;
class Privacy;
class QNetworkAccessManager;
class Timers;

// The chat engine: one conversation with an AI model at a time. A question
// goes out with the conversation and the tools; the tools the model asks for
// run one after another and their results, filtered by the privacy shield,
// go back, step by step, until the model answers or the step limit is hit.
// Nothing is streamed. Main thread only; tools may reply from any thread.
class Brain final : public QObject {
    Q_OBJECT
public:
    using Output = BrainOutput;
    using Image = BrainOutput::Image;
    using Reply = std::function<void(const Output&)>;

    // One tool offered to the model. `start` gets the call's arguments and
    // must reply once, from any thread.
    struct Tool {
        QString name;
        QString description;
        QJsonObject properties; // the input schema's "properties"
        QStringList required;
        std::function<void(const QJsonObject& arguments, Reply reply)> start{};

        // A tool that answers with a text at once.
        Tool(QString name, QString description, std::function<QString(const QJsonObject&)> run);
        Tool(QString name, QString description, QJsonObject properties, QStringList required,
             std::function<QString(const QJsonObject&)> run);
        // A tool that answers at once with a text and pictures.
        static Tool looking(QString name, QString description, QJsonObject properties, QStringList required,
                            std::function<Output(const QJsonObject&)> look);
        // A tool that replies later, from any thread.
        static Tool slow(QString name, QString description, QJsonObject properties, QStringList required,
                         std::function<void(const QJsonObject&, Reply)> work);

    private:
        Tool() = default;
    };

    // Raw values (persisted): "claude", "uyumlu", "zumbak".
    enum class Provider { claude, compatible, zumbak };
    static QString rawValue(Provider provider);

    struct Failure {
        enum class Kind { api, network, noKey };
        Kind kind = Kind::api;
        QString text;

        static Failure api(const QString& text) { return {Kind::api, text}; }
        static Failure network(const QString& text) { return {Kind::network, text}; }
        static Failure noKey() { return {Kind::noKey, {}}; }
        // The text for the user.
        QString description() const;
    };

    // The end of a question: the trimmed answer, or why there is none.
    struct Answer {
        QString text;
        std::optional<Failure> failure;
        bool ok() const { return !failure; }
        QString error() const { return failure ? failure->description() : QString(); }
    };
    using Completion = std::function<void(const Answer&)>;

    // Where the engine's waiting, clock and endpoint come from. Left empty,
    // each is the running program's; tests give a clock they drive and a
    // loopback endpoint. `ai` is the AI switch, handed by the root: the engine
    // is built and tested whatever it says, and only ever ready while it is on.
    struct Setup {
        bool ai = false;
        Timers* timers = nullptr;         // retry waits; none: Qt timers
        std::function<qint64()> nowMs{};  // wall clock in ms; none: the system's
        QUrl messagesEndpoint{};          // the Messages API; empty: the build setting
        int timeoutMs = 240'000;           // the whole request, silence or not
        qint64 maxAnswerBytes = 32 << 20; // an answer past this is not read
    };

    // The key of an account in the key store; installed once at launch.
    using KeyReader = std::function<std::optional<QString>(const QString& account)>;
    static void setKeyReader(KeyReader reader);
    static std::optional<QString> key(const QString& account);

    // `shield` filters every tool result before it goes out; the active
    // connection is read from `settings`.
    Brain(Privacy& shield, Defaults& settings, Setup setup, QObject* parent = nullptr);
    ~Brain() override;

    // ---- the active connection, read afresh at each use -----------------

    static Provider provider(const Defaults& settings);
    static QString claudeModel(const Defaults& settings);
    static QString baseURL(const Defaults& settings);
    static QString otherModel(const Defaults& settings);
    static QString keyAccount(const Defaults& settings);
    // The account when none is active follows the provider kind.
    static QString keyAccount(const Defaults& settings, Provider kind);
    static QString workspace(const Defaults& settings);
    static bool isReady(const Defaults& settings, bool ai);
    // Whether this engine can answer now.
    bool ready() const { return isReady(m_settings, m_setup.ai); }
    // Set once the service rejected its web search; cleared whenever a
    // connection is activated. Shared by every engine; main thread only.
    static inline bool searchDisabled = false;
    // The name of the service's own web search, offered beside the tools.
    static constexpr const char* kWebSearch = "web_search";
    static bool hasWebSearch(const Defaults& settings);
    static constexpr int maxRounds = 25;
    // The Messages API of this build.
    static QUrl defaultMessagesEndpoint();

    // ---- asking ----------------------------------------------------------

    // Starts a question and returns at once. `completion` runs once on the
    // main thread. A question still running is stopped first.
    void ask(const QString& text, const QString& system, const QList<Image>& images, Completion completion);
    // Stops the running question ("Stopped.") and clears the conversation.
    void cancel();
    // Clears the conversation, stopping a running question first.
    void reset();
    bool busy() const { return bool(m_pending); }

    QString feature = QStringLiteral("sohbet"); // sent to the built-in service
    QList<Tool> tools;
    std::function<void(const QString&)> log;
    std::function<void(const QString&)> onActivity;

    const QJsonArray& history() const { return m_history; }
    // Which conversation the history holds: a new number whenever it starts
    // anew (reset, stopped, failed, a long pause, another provider), so that
    // what is known of one conversation is not taken for the next.
    quint64 conversation() const { return m_conversation; }
    // The addresses the provider's own web search gave in this conversation.
    QStringList searchResults() const;

    // The tool's input schema; "required" is present even when empty.
    static QJsonObject schema(const Tool& tool);
    // A copy of `messages` whose last block carries the cache mark.
    static QJsonArray markLast(QJsonArray messages);
    // A list of JSON objects, or nothing when the value is anything else.
    static std::optional<QJsonArray> objects(const QJsonValue& value);

private:
    struct Call {
        QString id;
        QString name;
        QJsonObject input;
    };
    using Collected = QList<QPair<QString, Output>>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // A picture as the provider's format carries it.
    static QJsonObject pictureBlock(Provider kind, const Image& image);
    void stepClaude(const QString& system, int round, const Completion& completion);
    void stepCompatible(const QString& system, int round, const Completion& completion);
    // The step of the question's provider.
    void step(const QString& system, int round, const Completion& completion);
    void post(const QUrl& url, const Headers& headers, const QJsonObject& body, const Completion& completion,
              std::function<bool(const QString&)> recover, int attempt,
              std::function<void(const QJsonObject&)> then);
    void send(const QUrl& url, const Headers& headers, const QByteArray& body, const Completion& completion,
              std::function<bool(const QString&)> recover, int attempt,
              std::function<void(const QJsonObject&)> then);
    void run(const Call& call, std::function<void(const Output&)> done);
    void runAll(QList<Call> calls, int from, Collected collected, std::function<void(const Collected&)> done);
    void fail(const Failure& failure, const Completion& completion);
    void finish(const QString& answer, const Completion& completion);
    void dropOldImages();
    void startOver();
    void emitLog(const QString& line) const;
    qint64 now() const;
    Timers& timers();

    // The answer of a turn the step limit cut short.
    static QString withNote(const QString& text);

    Privacy& m_shield;
    Defaults& m_settings;
    Setup m_setup;
    std::unique_ptr<Timers> m_ownTimers;
    QNetworkAccessManager* m_manager = nullptr;
    QJsonArray m_history;
    quint64 m_conversation = 0;
    std::optional<Provider> m_historyProvider;
    Provider m_questionProvider = Provider::claude;
    qint64 m_lastAsk = std::numeric_limits<qint64>::min() / 2;
    quint64 m_runID = 0;
    Completion m_pending;
};
