/*
 * Drives the usage counters with a settable clock and a loopback HTTP server, and checks what is
 * kept per day and what goes over the wire. The fixture hands both to the stats object as
 * callbacks, so changing the clock member changes the day that later counts fall on. Counts live
 * in the default settings, which is why a second instance can read them back and why the tests can
 * flip the enabled switch there. Sending needs the event loop: after a flush it must run before
 * the gathered requests are looked at.
 */
#include "support/TestHome.h"

#include "base/UsageStats.h"
#include "platform/Defaults.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A loopback HTTP server that answers each request with the next status.
class StatsServer : public QObject {
public:
    struct Request {
        QByteArray head;
        QByteArray body;
    };
    StatsServer()
    {
        // Port 0 lets the system choose a free port, which url() reads back, so parallel runs
        // don't collide.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = server.nextPendingConnection();
            // A request may arrive in several pieces, so the bytes gather in a buffer that the
            // socket's handler keeps alive between calls.
            auto buffer = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                *buffer += s->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                qsizetype length = 0;
                for (const QByteArray& line : head.split('\n')) {
                    // The header name with its colon is 15 characters, so mid(15) leaves the
                    // value; trimmed() also drops the '\r' that splitting at '\n' leaves behind.
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                // The 4 is the blank line's "\r\n\r\n". While the body is still short, the handler
                // returns and the next readyRead tries again.
                if (buffer->size() < end + 4 + length)
                    return;
                requests << Request{head, buffer->mid(end + 4, length)};
                // Once the list is used up, requests are answered with 200.
                const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
                s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
            });
        });
    }
    QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/api").arg(server.serverPort())); }

    QTcpServer server;
    QList<Request> requests;
    QList<int> statuses;
};

const QDateTime kNoon(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);

} // namespace

class UsageStatsTest : public HomeTest {
protected:
    void SetUp() override
    {
        stats.now = [this] { return clock; };
        stats.serviceBase = [this]() -> std::optional<QUrl> { return server.url(); };
    }
    QHash<QString, int> today() { return stats.days().value("2026-03-15"); }

    // Clock and server stand before stats, so they outlive it: its callbacks read both.
    QDateTime clock = kNoon;
    StatsServer server;
    UsageStats stats{Defaults::standard()};
};

TEST_F(UsageStatsTest, KeysAreCappedInLengthAndNumberPerDay)
{
    // A key of 41 characters is dropped whole rather than cut to 40, and an empty one is dropped
    // too.
    stats.count(QString(41, 'k'));
    stats.count(QString(40, 'k'), 2);
    stats.count(QString());
    EXPECT_EQ(today(), (QHash<QString, int>{{QString(40, 'k'), 2}}));
    // These 149 keys join the one above to make 150, the limit for a day. A new key is then
    // refused, while a known one still grows: 2 + 1 = 3.
    for (int i = 1; i < 150; ++i)
        stats.count("e." + QString::number(i));
    stats.count("one.too.many");
    stats.count(QString(40, 'k'));
    EXPECT_EQ(today().size(), 150);
    EXPECT_FALSE(today().contains("one.too.many"));
    EXPECT_EQ(today().value(QString(40, 'k')), 3);
    // Written where the settings keep it, and read back by a fresh instance.
    UsageStats other(Defaults::standard());
    EXPECT_EQ(other.days().value("2026-03-15").value(QString(40, 'k')), 3);
}

TEST_F(UsageStatsTest, FirstStepsAndTheHourOfDay)
{
    stats.first("ilk_yeme");
    stats.first("ilk_yeme");
    EXPECT_EQ(today().value("adim.ilk_yeme"), 1);
    raw(Defaults::standard()).set(UsageStats::enabledKey, false);
    stats.first("ilk_mesaj");
    raw(Defaults::standard()).set(UsageStats::enabledKey, true);
    stats.first("ilk_mesaj");
    EXPECT_FALSE(today().contains("adim.ilk_mesaj")); // remembered while off, never counted later

    // 15:59 still belongs to bucket 12, and 16:00 opens bucket 16.
    clock = QDateTime(QDate(2026, 3, 15), QTime(15, 59), Qt::LocalTime);
    stats.hourBucket();
    clock = QDateTime(QDate(2026, 3, 15), QTime(16, 0), Qt::LocalTime);
    stats.hourBucket();
    const auto day = stats.days().value(UsageStats::dayText(clock));
    EXPECT_EQ(day.value("saat.12"), 1);
    EXPECT_EQ(day.value("saat.16"), 1);
}

TEST_F(UsageStatsTest, PanelTimeIsCountedPerTabAndCapped)
{
    stats.panelOpened("belly");
    stats.panelOpened("settings"); // already open: a tab change
    // The stay on this tab lasts 7202.5 seconds and comes out as 1800, for the tab and for the
    // whole panel. Naming the tab already shown starts no new visit, so sekme.settings stays at 1.
    clock = clock.addSecs(7200);
    stats.tabChanged("settings");
    clock = clock.addMSecs(2500);
    stats.panelClosed();
    // Closing a closed panel adds nothing: kapanis.settings stays at 1.
    stats.panelClosed();
    const auto t = today();
    EXPECT_EQ(t.value("panel.acilis"), 1);
    EXPECT_EQ(t.value("sekme.belly"), 1);
    EXPECT_EQ(t.value("sekme.settings"), 1);
    EXPECT_EQ(t.value("sn.belly"), 0); // switched at once
    EXPECT_EQ(t.value("sn.settings"), 1800);
    EXPECT_EQ(t.value("kapanis.settings"), 1);
    EXPECT_EQ(t.value("panel.sn"), 1800);
}

TEST_F(UsageStatsTest, FlushSendsFinishedDaysAndPrunesOldOnes)
{
    for (int back : {9, 2, 1, 0}) {
        clock = kNoon.addDays(-back);
        stats.count("acilis", back + 1);
    }
    clock = kNoon;
    // One of the two finished days gets 201 and the other 500. Which one isn't fixed, so the test
    // reads it from taken.
    server.statuses = {201, 500};
    QStringList taken;
    stats.onSent = [&](const QString& day) { taken << day; };
    stats.flush();
    QElapsedTimer t;
    t.start();
    while (server.requests.size() < 2 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (taken.isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A few more rounds give an unwanted third request or second onSent call time to show up.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    ASSERT_EQ(server.requests.size(), 2);
    QStringList sentDays;
    for (const auto& r : server.requests) {
        EXPECT_TRUE(r.head.startsWith("POST /api/v1/stats HTTP/1.1"));
        // Skips the request line. A header outside this list fails the test, so nothing extra can
        // slip into the request unnoticed.
        for (const QByteArray& line : r.head.split('\n').mid(1)) {
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            EXPECT_TRUE(QList<QByteArray>({"host", "content-type", "content-length", "connection", "accept-encoding",
                                           "accept-language", "user-agent"})
                            .contains(name))
                << name.constData();
        }
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // QJsonObject returns its keys sorted, hence the alphabetical list.
        EXPECT_EQ(body.keys(), (QStringList{"build", "counts", "day", "lang", "os", "version"}));
        sentDays << body.value("day").toString();
    }
    sentDays.sort();
    EXPECT_EQ(sentDays, (QStringList{"2026-03-13", "2026-03-14"}));
    // Pruned: older than seven days. Sent with 2xx: gone. Failed and today: kept.
    ASSERT_EQ(taken.size(), 1);
    QStringList kept = stats.days().keys();
    kept.sort();
    QStringList expected{"2026-03-15", taken.first() == "2026-03-13" ? "2026-03-14" : "2026-03-13"};
    expected.sort();
    EXPECT_EQ(kept, expected);
}

TEST_F(UsageStatsTest, SwitchedOffCountsAndSendsNothingButStillPrunes)
{
    clock = kNoon.addDays(-9);
    stats.count("acilis");
    clock = kNoon.addDays(-1);
    stats.count("acilis");
    clock = kNoon;
    raw(Defaults::standard()).set(UsageStats::enabledKey, false);
    stats.count("acilis");
    stats.flush();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(server.requests.isEmpty());
    // March 6 is pruned, March 14 stays unsent, and March 15 has no entry because counting was
    // off.
    EXPECT_EQ(stats.days().keys(), QStringList{"2026-03-14"});
}
