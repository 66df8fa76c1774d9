// The overhead of one `ask` without attachments: the live status measured,
// the system prompt built (120 memory notes, 20 jobs), the turn folded and
// tagged, the engine's request body made and posted. Two figures per run:
// the time `ask` itself takes, and the time until the first byte of the
// request reaches a provider on 127.0.0.1 served from a thread of its own.

#include "ai/AIKeys.h"
#include "ai/Brain.h"
#include "ai/MemoryFile.h"
#include "base/Lang.h"
#include "chat/Ask.h"
#include "chat/Chat.h"
#include "chat/LiveStatus.h"
#include "chat/SystemPrompt.h"
#include "daily/Care.h"
#include "daily/Jobs.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"
#include "system/ProcFs.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Notes when a request's first bytes come in and answers every request with
// one short text in the Messages format.
class Provider : public QTcpServer {
public:
    std::atomic<qint64> firstByteNs{0};

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            if (buffer->isEmpty())
                firstByteNs = nowNs();
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            buffer->clear();
            const QByteArray body = R"({"id":"msg_1","type":"message","role":"assistant","model":"m","content":[{"type":"text","text":"Tamam."}],"stop_reason":"end_turn","stop_sequence":null,"usage":{"input_tokens":1,"output_tokens":1}})";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\n\r\n" + body);
        });
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
    }
};

double percentile(QList<double> values, int p)
{
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, values.size() * p / 100)];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHome home;
    Defaults& settings = Defaults::standard();
    raw(settings).set(Lang::key, QStringLiteral("tr"));
    raw(settings).set(AIKeys::providerKey, QStringLiteral("claude"));
    Brain::setKeyReader([](const QString&) { return std::optional<QString>(QStringLiteral("sk-ant-bench")); });
    QList<Job> jobs;
    for (int i = 0; i < 20; ++i)
        jobs << Job{QStringLiteral("İş %1").arg(i), QStringLiteral("Masaüstünü topla, sıra %1").arg(i), i % 24, 0,
                    std::nullopt, std::nullopt};
    Jobs::store(settings, jobs);
    Paths::makePrivateDir(Paths::dataDir());
    const MemoryFile memory(Paths::dataDir());
    QStringList notes;
    for (int i = 0; i < 120; ++i)
        notes << QStringLiteral("Not %1: faturaları hep Belgeler/Faturalar klasörüne koy").arg(i);
    if (!memory.store(notes).ok()) {
        std::fprintf(stderr, "the memory notes could not be stored\n");
        return 1;
    }

    QThread serverThread;
    Provider provider;
    provider.moveToThread(&serverThread);
    serverThread.start();
    QMetaObject::invokeMethod(&provider, [&] { provider.listen(QHostAddress::LocalHost); }, Qt::BlockingQueuedConnection);
    const QUrl endpoint(QStringLiteral("http://127.0.0.1:%1/v1/messages").arg(provider.serverPort()));

    Privacy privacy(&settings);
    Brain brain(privacy, settings, Brain::Setup{.ai = true, .messagesEndpoint = endpoint});
    Chat chat(settings, Chat::Setup{.ready = true, .attachmentsFolder = Paths::dataDir() + "/Ekler"});
    Care care(settings);
    const ProcFs machine;
    Ask ask(chat, brain, settings,
            Ask::Sources{
                .liveStatus =
                    [&] {
                        return LiveStatus(LiveStatus::Sources{.settings = settings, .privacy = privacy,
                                                              .machine = machine, .desktopFolder = home.desktop()})
                            .block();
                    },
                .systemPrompt =
                    [&] {
                        return SystemPrompt::build(SystemPrompt::gather(settings, care, memory, chat.modes(),
                                                                        QDateTime::currentDateTime(), true));
                    },
                .outside = {},
            },
            {});

    const int runs = 300;
    QList<double> call;
    QList<double> firstByte;
    for (int i = 0; i < runs; ++i) {
        brain.reset(); // every request as the first of a conversation
        provider.firstByteNs = 0;
        const qint64 start = nowNs();
        ask.ask(QStringLiteral("Masaüstümde kaç dosya var?"));
        call << (nowNs() - start) / 1e6;
        while (provider.firstByteNs == 0 || chat.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        firstByte << (provider.firstByteNs - start) / 1e6;
        if (chat.answer() != QStringLiteral("Tamam.")) {
            std::fprintf(stderr, "unexpected answer: %s\n", qPrintable(chat.answer()));
            return 1;
        }
    }
    QMetaObject::invokeMethod(&provider, [&] { provider.close(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    std::printf("ask without attachments (%d runs): the call median %.3f ms, p95 %.3f ms; to the first byte at the "
                "provider median %.3f ms, p95 %.3f ms, max %.3f ms\n",
                runs, percentile(call, 50), percentile(call, 95), percentile(firstByte, 50), percentile(firstByte, 95),
                percentile(firstByte, 100));
    return 0;
}
