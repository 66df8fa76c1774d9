/*
 * Serves HTTP on loopback: read() gathers a request, records it as an Exchange and picks its
 * reply, and answer() sends that reply in the way its flags ask for. A held reply waits in m_held
 * until release() passes it to answer(). The static builders make replies in the Messages and
 * chat-completions formats and mark them as shaped. When the fake is destroyed, writeCaptures()
 * can save the recorded exchanges. Everything runs from socket and timer signals, so the event
 * loop has to turn for a request to be served.
 */
#include "support/FakeProvider.h"

#include "support/PrivateDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

qint64 monotonicNs()
{
    // Started by the first call and shared by every fake in the process, so times can be compared
    // with each other but aren't times of day.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed();
}

int nextID()
{
    // One counter for all reply kinds and all fakes, so no two built replies in a process share a
    // number.
    static int id = 0;
    return ++id;
}

QJsonObject directCaller()
{
    return {{QStringLiteral("type"), QStringLiteral("direct")}};
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

QJsonObject FakeProvider::Exchange::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeProvider::FakeProvider(QObject* parent)
    : QObject(parent)
{
    // Answers once the queue is used up, unless a test puts its own function here. Its odd status
    // makes an unscripted request easy to tell from a scripted one.
    fallback = [](const Exchange&) {
        return raw(418, R"({"error":{"type":"fake","message":"the fake has no reply scripted"}})", "application/json");
    };
    // Port 0 lets the system pick a free port, which base() then reads back; tests running side by
    // side don't collide.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

FakeProvider::~FakeProvider()
{
    // Done in the destructor body, while the recorded exchanges still exist.
    writeCaptures();
}

QString FakeProvider::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

// Runs whenever bytes arrive and returns early until the request is whole, so a request split over
// several packets gathers in the socket's buffer and is parsed from the start each time.
void FakeProvider::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    // An empty buffer means a new request begins; later pieces keep the first time.
    if (buffer.isEmpty())
        m_started[socket] = monotonicNs();
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting at the line feed leaves a carriage return at each line's end, which the trimming
    // below removes.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Exchange exchange;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    exchange.method = first.value(0);
    const QByteArray target = first.value(1);
    const qsizetype mark = target.indexOf('?');
    exchange.path = QString::fromLatin1(mark < 0 ? target : target.left(mark));
    exchange.query = mark < 0 ? QString() : QString::fromLatin1(target.mid(mark + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            exchange.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = exchange.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's two line ends: with `end` at 60 and a length of 10, the request is
    // whole at 74 bytes. Without a Content-Length the body counts as empty.
    if (buffer.size() < end + 4 + length)
        return;
    exchange.body = buffer.mid(end + 4, length);
    buffer.clear();
    exchange.receivedNs = monotonicNs();
    exchange.startedNs = m_started.take(socket);

    // The position the exchange is about to take. Later steps carry this index, since a reference
    // into the list could go stale when another request is appended.
    const int index = int(exchanges.size());
    // Queued replies are stepped through, not removed. The fallback sees the whole request, but
    // the exchange isn't in `exchanges` yet.
    exchange.reply = m_next < m_queue.size() ? m_queue.at(m_next++) : fallback(exchange);
    exchanges.append(exchange);
    // The exchange is already recorded, so a test can wait for the request and look at it before
    // calling release().
    if (exchange.reply.hold)
        m_held.append({socket, index});
    else
        answer(socket, index);
}

void FakeProvider::answer(QTcpSocket* socket, int index)
{
    Exchange& exchange = exchanges[index];
    exchange.answered = true;
    exchange.repliedNs = monotonicNs();
    if (exchange.reply.drop) {
        // Half an answer, so that the client cannot take it for a stale
        // kept-alive connection and quietly send again.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"id\":");
        // abort() throws away what is still unsent, so the half answer has to be pushed out first.
        socket->flush();
        socket->abort();
        return;
    }
    if (exchange.reply.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    const Reply& reply = exchange.reply;
    // The reply announces the close that follows it, so that a client opens a new connection for
    // its next request.
    QByteArray whole = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reason(reply.status) + "\r\n"
                       "Content-Type: " + reply.contentType + "\r\nConnection: close\r\n";
    if (!reply.location.isEmpty())
        whole += "Location: " + reply.location + "\r\n";
    if (reply.chunked) {
        whole += "Transfer-Encoding: chunked\r\n\r\n";
        // Sizes are written in hexadecimal: a body of 2500 bytes goes out as chunks of 400, 400
        // and 1c4, that is 1024, 1024 and 452 bytes. An empty body has only the closing chunk.
        for (qsizetype at = 0; at < reply.body.size(); at += 1024) {
            const QByteArray chunk = reply.body.mid(at, 1024);
            whole += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        // A chunk of size zero tells the client that the body is complete.
        whole += "0\r\n\r\n";
    } else {
        whole += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
    }
    if (reply.dripMs <= 0) {
        socket->write(whole);
        // Closes only after the pending bytes have been written, unlike abort().
        socket->disconnectFromHost();
        return;
    }
    // A byte at a time: never silent for long, never done.
    auto* drip = new QTimer(socket);
    // Shared because the lambda can't change its own copies. The timer belongs to the socket, so a
    // client that leaves early ends the drip too. Status line and headers drip as well: 200 bytes
    // at 10 ms take about two seconds.
    auto at = std::make_shared<qsizetype>(0);
    connect(drip, &QTimer::timeout, socket, [socket, drip, whole, at] {
        if (*at >= whole.size()) {
            drip->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(whole.mid((*at)++, 1));
    });
    drip->start(reply.dripMs);
}

void FakeProvider::release()
{
    // Emptied before answering, so a second release() doesn't answer the same requests again.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, index] : held)
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            answer(socket, index);
}

bool FakeProvider::waitForRequests(int count, int ms)
{
    // Counts all requests since the fake was made: after two earlier ones, waiting for one more
    // takes a count of 3.
    return waitFor([&] { return exchanges.size() >= count; }, ms);
}

// ---- replies -------------------------------------------------------------------

FakeProvider::Reply FakeProvider::json(const QJsonObject& object, int status)
{
    return raw(status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json");
}

FakeProvider::Reply FakeProvider::raw(int status, const QByteArray& body, const QByteArray& contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

QJsonObject FakeProvider::text(const QString& text)
{
    return {{"type", "text"}, {"text", text}, {"citations", QJsonValue::Null}};
}

QJsonObject FakeProvider::toolUse(const QString& id, const QString& name, const QJsonObject& input)
{
    // The input is a JSON object here, whereas toolCall() carries its arguments as a string.
    return {{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", input}, {"caller", directCaller()}};
}

QJsonObject FakeProvider::serverToolUse(const QString& id, const QString& query)
{
    return {{"type", "server_tool_use"},
            {"id", id},
            {"name", "web_search"},
            {"input", QJsonObject{{"query", query}}},
            {"caller", directCaller()}};
}

// `toolUseID` should be the id given to serverToolUse(), since it ties the result to its search.
QJsonObject FakeProvider::searchResult(const QString& toolUseID, const QString& title, const QString& url)
{
    return {{"type", "web_search_tool_result"},
            {"tool_use_id", toolUseID},
            {"caller", directCaller()},
            {"content", QJsonArray{QJsonObject{{"type", "web_search_result"},
                                               {"title", title},
                                               {"url", url},
                                               {"encrypted_content", "ZmFrZQ=="},
                                               {"page_age", QJsonValue::Null}}}}};
}

FakeProvider::Reply FakeProvider::message(const QJsonArray& content, const QString& stopReason)
{
    const QJsonObject usage{{"input_tokens", 120},
                            {"output_tokens", 30},
                            {"cache_creation_input_tokens", 0},
                            {"cache_read_input_tokens", 100},
                            {"cache_creation", QJsonValue::Null},
                            {"inference_geo", QJsonValue::Null},
                            {"output_tokens_details", QJsonValue::Null},
                            {"server_tool_use", QJsonValue::Null},
                            {"service_tier", "standard"},
                            {"speed", QJsonValue::Null}};
    Reply reply = json({{"id", QStringLiteral("msg_fake_%1").arg(nextID())},
                        {"type", "message"},
                        {"role", "assistant"},
                        {"model", "claude-haiku-5-5"},
                        {"content", content},
                        {"stop_reason", stopReason},
                        {"stop_sequence", QJsonValue::Null},
                        {"stop_details", QJsonValue::Null},
                        {"container", QJsonValue::Null},
                        {"diagnostics", QJsonValue::Null},
                        {"usage", usage}});
    // Lets writeCaptures() store the reply; one made with json() or raw() alone is left out of the
    // record.
    reply.shaped = true;
    return reply;
}

FakeProvider::Reply FakeProvider::messagesError(int status, const QString& type, const QString& message)
{
    Reply reply = json({{"type", "error"},
                        {"error", QJsonObject{{"type", type}, {"message", message}}},
                        {"request_id", QStringLiteral("req_fake_%1").arg(nextID())}},
                       status);
    reply.shaped = true;
    return reply;
}

QJsonObject FakeProvider::toolCall(const QString& id, const QString& name, const QString& arguments)
{
    // The arguments are passed on as given, without parsing, so a test can also send text that
    // isn't valid JSON.
    return {{"id", id}, {"type", "function"}, {"function", QJsonObject{{"name", name}, {"arguments", arguments}}}};
}

FakeProvider::Reply FakeProvider::completion(const QJsonValue& content, const QJsonArray& toolCalls)
{
    QJsonObject message{{"role", "assistant"}, {"content", content}, {"refusal", QJsonValue::Null}};
    // Without calls the key is absent rather than an empty array, and the finish reason below
    // becomes "stop" instead of "tool_calls".
    if (!toolCalls.isEmpty())
        message.insert("tool_calls", toolCalls);
    const QJsonObject choice{{"index", 0},
                             {"message", message},
                             {"finish_reason", toolCalls.isEmpty() ? "stop" : "tool_calls"},
                             {"logprobs", QJsonValue::Null}};
    Reply reply = json({{"id", QStringLiteral("chatcmpl-fake-%1").arg(nextID())},
                        {"object", "chat.completion"},
                        {"created", 1767225600},
                        {"model", "llama3.2"},
                        {"choices", QJsonArray{choice}},
                        {"usage", QJsonObject{{"prompt_tokens", 120}, {"completion_tokens", 30}, {"total_tokens", 150}}}});
    reply.shaped = true;
    return reply;
}

FakeProvider::Reply FakeProvider::completionError(int status, const QString& message)
{
    Reply reply = json({{"error", QJsonObject{{"message", message},
                                              {"type", "invalid_request_error"},
                                              {"param", QJsonValue::Null},
                                              {"code", QJsonValue::Null}}}},
                       status);
    reply.shaped = true;
    return reply;
}

// ---- captures -------------------------------------------------------------------

void FakeProvider::writeCaptures() const
{
    const QString folder = qEnvironmentVariable("NOMLET_AI_CAPTURES");
    // Nothing is written without a folder, or when the test has turned `checked` off.
    if (folder.isEmpty() || !checked)
        return;
    QString name = QStringLiteral("fake");
    // There is no current test when the fake goes outside a running one; the name then stays
    // "fake".
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    // Parameterised tests have slashes in their names, which would read as folders:
    // "All/Reply.Works/0" becomes "All_Reply.Works_0".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < exchanges.size(); ++i) {
        const Exchange& exchange = exchanges.at(i);
        QString kind;
        if (exchange.path.endsWith(QLatin1String("/v1/messages")))
            kind = QStringLiteral("messages");
        else if (exchange.path.endsWith(QLatin1String("/chat/completions")))
            kind = QStringLiteral("chat");
        else
            continue;
        QJsonObject record{{"kind", kind}, {"request", exchange.json()}};
        // The request is kept even when its reply is left out because it was never sent or isn't
        // in a provider's shape.
        if (exchange.answered && exchange.reply.shaped) {
            const QJsonObject reply = QJsonDocument::fromJson(exchange.reply.body).object();
            record.insert(exchange.reply.status < 400 ? "reply" : "error", reply);
        }
        // The number is the place among all exchanges, so skipped paths leave gaps: the third
        // exchange ends in "-02-chat.json" even if the second wasn't written.
        QFile file(QStringLiteral("%1/%2-%3-%4.json").arg(folder, name).arg(i, 2, 10, QChar(u'0')).arg(kind));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(record).toJson(QJsonDocument::Indented));
    }
}
