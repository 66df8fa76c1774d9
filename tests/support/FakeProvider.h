#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// An AI provider on 127.0.0.1 that records every request and answers from a
// script. Its replies are built the way the providers send them; the shaped
// ones are checked against the providers' published client types, and so
// are the requests of Messages and chat-completions calls: with the
// environment variable NOMLET_AI_CAPTURES set to a folder, each exchange of
// those two kinds is written there when the fake goes.
class FakeProvider : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool shaped = false; // a provider's own reply (or error) shape
        bool hold = false;   // kept until release()
        bool drop = false;   // the connection breaks in the middle of the answer
        bool hangUp = false; // the connection closes once the request is in, before a byte of answer
        int dripMs = 0;      // the answer goes out one byte every dripMs
        bool chunked = false; // streamed in chunks, with no declared length
        QByteArray location; // a "Location" header (redirects)
    };

    struct Exchange {
        QByteArray method;
        QString path;  // without the query
        QString query; // as sent, percent-encoded
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        Reply reply;
        bool answered = false;
        qint64 startedNs = 0;  // monotonic, when its first bytes came in
        qint64 receivedNs = 0; // when the whole request was in
        qint64 repliedNs = 0;  // when the answer was written

        QJsonObject json() const;
        bool has(const char* header) const { return headers.contains(QByteArray(header).toLower()); }
        QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
    };

    explicit FakeProvider(QObject* parent = nullptr);
    ~FakeProvider() override;

    QString base() const; // "http://127.0.0.1:port"
    QUrl url(const QString& path) const { return QUrl(base() + path); }

    // Answers in order; once they are used up, `fallback` answers.
    void queue(const Reply& reply) { m_queue.append(reply); }
    std::function<Reply(const Exchange&)> fallback;
    // Sends the answers that were held back.
    void release();

    // Every request in the order it came in.
    QList<Exchange> exchanges;
    // Off for a test that feeds the engine what no real provider sends: its
    // exchanges are left out of the type checks.
    bool checked = true;
    // Waits (running the event loop) until `count` requests came in.
    bool waitForRequests(int count, int ms = 60000);

    // ---- replies as the providers send them ------------------------------

    static Reply json(const QJsonObject& object, int status = 200);
    static Reply raw(int status, const QByteArray& body, const QByteArray& contentType);

    // Messages format.
    static QJsonObject text(const QString& text);
    static QJsonObject toolUse(const QString& id, const QString& name, const QJsonObject& input = {});
    static QJsonObject serverToolUse(const QString& id, const QString& query);
    static QJsonObject searchResult(const QString& toolUseID, const QString& title, const QString& url);
    static Reply message(const QJsonArray& content, const QString& stopReason);
    static Reply messagesError(int status, const QString& type, const QString& message);

    // Chat-completions format; a null `content` is sent as null.
    static QJsonObject toolCall(const QString& id, const QString& name, const QString& arguments);
    static Reply completion(const QJsonValue& content, const QJsonArray& toolCalls = {});
    static Reply completionError(int status, const QString& message);

private:
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, int index);
    void writeCaptures() const;

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QTcpSocket*, qint64> m_started;
    QList<Reply> m_queue;
    QList<QPair<QPointer<QTcpSocket>, int>> m_held;
    int m_next = 0;
};
