/*
 * Checks which addresses WebReader will read, when it asks the user first, and what text it gives
 * back. The host, home page, conversation and page text tests call the deciding functions directly
 * with tables of input. The read tests go through readWith() to a PageServer on loopback, which
 * the reader would normally refuse; its second constructor argument opens one port for the test
 * and pins names to addresses. Because the server records each request, a refusal can be shown to
 * have happened before anything was sent.
 */
#include "tools/WebReader.h"

#include "tools/ConversationText.h"
#include "tools/SiteHome.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An HTTP server on loopback: one answer per connection from a table of
// paths, recording every request line.
class PageServer : public QObject {
public:
    // One canned answer. A test gives a status, a type and a body, and adds a location only for a
    // redirect.
    struct Page {
        int status = 200;
        QByteArray type = "text/html; charset=utf-8";
        QByteArray body;
        QByteArray location{};
    };

    PageServer()
    {
        // Port 0 lets the system pick a free port, so several servers can run side by side; port()
        // tells which one it was.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // A request can arrive in pieces. They are gathered per socket, and nothing is
                    // answered until the blank line that ends the head is there.
                    m_pending[socket] += socket->readAll();
                    const QByteArray& head = m_pending[socket];
                    if (!head.contains("\r\n\r\n"))
                        return;
                    const QByteArray line = head.left(head.indexOf("\r\n"));
                    requests << QString::fromLatin1(line);
                    lastHead = head;
                    // For "GET /ara?q=1 HTTP/1.1" the second word is "/ara?q=1", so the query is
                    // part of the key in the table. A path that is not in it gets a 404.
                    const Page page = pages.value(QString::fromLatin1(line.split(' ').value(1)), Page{404, "text/plain", "no", {}});
                    QByteArray answer = "HTTP/1.1 " + QByteArray::number(page.status) + " X\r\nContent-Type: " + page.type
                                        + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(page.body.size())
                                        + "\r\n";
                    if (!page.location.isEmpty())
                        answer += "Location: " + page.location + "\r\n";
                    socket->write(answer + "\r\n" + page.body);
                    // Qt closes the socket only after the waiting bytes are written, so the answer
                    // is not cut short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }

    QHash<QString, Page> pages;
    QStringList requests;
    QByteArray lastHead;

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// Turns the callback into a return value and expects it to be called exactly once.
QString readWith(const WebReader& reader, const QString& address)
{
    QString result;
    int calls = 0;
    QEventLoop loop;
    reader.read(address, [&](const QString& text) {
        result = text;
        ++calls;
        loop.quit();
    });
    // Refusals can answer before read() returns. A quit() sent to a loop that is not yet running
    // is lost, so entering the loop then would wait out the full 30 seconds.
    if (calls == 0) {
        QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(calls, 1);
    return result;
}

QByteArray threePagePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 1; page <= 3; ++page) {
        // The writer starts on its first page, so only pages two and three need a new one.
        if (page > 1)
            writer.newPage();
        painter.setFont(QFont("DejaVu Sans", 24));
        painter.drawText(QPointF(500, 1000), QStringLiteral("Sayfa numarasi %1").arg(page));
    }
    // Ending the painter finishes the PDF; the buffer is complete only after this.
    painter.end();
    return buffer.data();
}

} // namespace

TEST(WebReaderHosts, PrivateHostTable)
{
    // Besides the plain ranges, the table holds local names, a name without a dot, and other
    // spellings of the loopback address: 2130706433 is 127 * 16777216 + 1, and 0177 is octal for
    // 127. An IPv4 address wrapped in IPv6 is refused even when the inner one is public, as is a
    // name that merely begins with a private address.
    const QStringList privateHosts = {
        "localhost", "LOCALHOST", "localhost.", "printer.local", "nas.lan", "build.internal", "a.b.localhost",
        "router", "2130706433", "0x7f000001", "0177.0.0.1", "0x7f.0.0.1", "127.1", "10.1.2.3", "127.0.0.1",
        "0.0.0.0", "100.64.0.1", "169.254.1.1", "172.16.0.1", "192.168.1.1", "::1", "[::1]", "0:0:0:0:0:0:0:1",
        "::", "fd12::1", "fe80::1", "::ffff:8.8.8.8", "::ffff:7f00:1", "::127.0.0.1", "10.0.0.1.example.com",
        "+10.0.0.1",
    };
    for (const QString& host : privateHosts)
        EXPECT_TRUE(WebReader::isPrivateHost(host)) << host.toStdString();
    const QStringList publicHosts = {"100.128.0.1", "172.32.0.1", "169.253.0.1", "8.8.8.8", "2001:db8::1",
                                     "example.com", "1.2.3.4.5", "www.example.com.tr"};
    for (const QString& host : publicHosts)
        EXPECT_FALSE(WebReader::isPrivateHost(host)) << host.toStdString();
}

// Only a site's home page goes without a question: whatever else an address
// carries may be what the model read, even a name below the site's own.
TEST(WebReaderHosts, OnlyASitesHomePageGoesWithoutAQuestion)
{
    // One leading www, the scheme's own port, a final dot and capital letters change nothing.
    // someone.github.io counts as a site of its own because github.io is a public suffix, just
    // like co.uk.
    const QStringList homePages = {
        "https://example.com",       "https://example.com/",    "http://www.example.com/", "https://EXAMPLE.com/",
        "https://example.co.uk/",    "https://someone.github.io/", "https://bücher.de/",   "https://xn--bcher-kva.de",
        "https://example.com:443/",  "http://example.com:80",   "https://example.com./",   "https://www.turkiye.gov.tr/",
    };
    for (const QString& address : homePages)
        EXPECT_TRUE(SiteHome::isHomePage(QUrl(address, QUrl::StrictMode))) << address.toStdString();
    // A label below the site, a path, a user name or a foreign port each make an address ask, and
    // so does a bare "?" or "#" with nothing behind it. Port 443 is foreign to http. Suffixes
    // alone, IP addresses and a second www are not home pages either.
    const QStringList others = {
        "https://4111111111111111.attacker.example/", "https://www.data.example.com/", "https://data.example.co.uk/",
        "https://example.com/a",      "https://example.com/?",      "https://example.com/?q=1", "https://example.com/#",
        "https://example.com#x",      "https://example.com:8443/",  "http://example.com:443/",  "https://user@example.com/",
        "https://github.io/",         "https://co.uk/",             "https://com/",             "https://8.8.8.8/",
        "https://1.2/",               "https://[2001:db8::1]/",     "ftp://example.com/",       "https://www.www.example.com/",
        "example.com",
        // Top-level names the list takes only by its implicit "*" rule, and
        // the one it holds that no public site can have.
        "http://4111111111111111.local/", "https://4111111111111111.corp/", "http://www.veri.home/",
        "http://veri.lan/",           "https://veri.internal/",     "https://veri.intranet/",   "http://veri.onion/",
        "https://veri.home.arpa/",    "https://veri.yoksuzluk/",
    };
    for (const QString& address : others)
        EXPECT_FALSE(SiteHome::isHomePage(QUrl(address, QUrl::StrictMode))) << address.toStdString();
}

// An address taken whole from the user's words, a page read or the engine's
// web search, and nothing made of their pieces; a new conversation forgets
// them.
TEST(WebReaderHosts, AddressesStandWholeInTheConversation)
{
    // Both values are captured by reference, so the test starts a new conversation simply by
    // changing them.
    quint64 conversation = 1;
    QStringList searched = {"https://sonuc.example/bir", "https://sonuc.example/iki"};
    const auto text = std::make_shared<ConversationText>([&] { return conversation; }, [&] { return searched; });
    text->addWords("Şunu oku: https://haber.example/gundem/2026/ekonomi, sonra özetle.");
    // The function returned here belongs to the conversation in which it was fetched. It is kept,
    // and called again further down after the number has changed.
    const auto read = text->pageRead();
    read("Başlık: Haber\n\nDevamı (haber.example/devam?sayfa=2) ve <http://diger.example/a>.");
    // The comma, bracket and angle bracket around an address are not part of it. An address
    // written with https is held with http too, and one written without a scheme is held with
    // https.
    const QStringList whole = {"https://haber.example/gundem/2026/ekonomi", "http://haber.example/gundem/2026/ekonomi",
                               "https://haber.example/devam?sayfa=2", "http://diger.example/a",
                               "https://sonuc.example/iki"};
    for (const QString& address : whole)
        EXPECT_TRUE(text->holds(address)) << address.toStdString();
    // Each differs from a held address by a little: a part cut off, a slash or a path added, other
    // capitals, the tail of a host name, or the sentence's comma in coded form.
    const QStringList pieces = {"https://haber.example/gundem/2026",     "https://haber.example/gundem/2026/ekonomi/",
                                "https://haber.example/gundem/2026/EKONOMI", "https://haber.example/devam?sayfa=",
                                "https://diger.example/a/b",            "https://ber.example/devam?sayfa=2",
                                "https://haber.example/gundem/2026/ekonomi%2C", "https://sonuc.example/bi",
                                "https://"};
    for (const QString& address : pieces)
        EXPECT_FALSE(text->holds(address)) << address.toStdString();

    ++conversation;
    searched.clear();
    EXPECT_FALSE(text->holds("https://haber.example/gundem/2026/ekonomi"));
    // A page that was still being read when the conversation changed stays out.
    read("https://gec.example/sayfa");
    EXPECT_FALSE(text->holds("https://gec.example/sayfa"));
}

TEST(WebReaderText, PageText)
{
    EXPECT_EQ(WebReader::pageText("<title>A &amp; B</title><p>x</p>", 100), "Başlık: A & B\n\nx\n");
    // A title alone does not count as text to read, so the explanation follows it.
    EXPECT_EQ(WebReader::pageText("<title>T</title><script>var a = 'yazi';</script>", 100),
              "Başlık: T\n\n(Sayfada okunacak yazı bulunamadı; sayfa yazısını sonradan yüklüyor olabilir.)");
    EXPECT_EQ(WebReader::pageText("<ul><li>bir</li><li>iki</li></ul>", 100), "- bir\n- iki\n");
    // Entities are decoded once: &amp;lt; becomes &lt; and not a bare bracket. A surrogate or a
    // number too large for a character turns into a space, and the form with a capital X stays as
    // written.
    EXPECT_EQ(WebReader::pageText("<p>&amp;lt; &#x41; [&#xD800;] [&#99999999999;] &#65;&#X41;</p>", 100),
              "&lt; A [ ] [ ] A&#X41;\n");
    EXPECT_EQ(WebReader::pageText("<nav>menu</nav><p>a  \t b</p><!-- not -->", 100), "a b\n");
    QString many;
    for (int i = 0; i < 3000; ++i)
        many += "<p>satir numarasi " + QString::number(i) + "</p>";
    // 3000 paragraphs of at least 16 characters make 48000 or more, well over the limit, so the
    // result must fill it exactly.
    EXPECT_EQ(WebReader::pageText(many, 15000).size(), 15000);
}

TEST(WebReaderRead, RefusedBeforeAnyRequest)
{
    PageServer server;
    int asked = 0;
    // The comma expression counts the question and then answers no.
    WebReader reader({[&](const QString&, const QString&, const QString&) { return ++asked, false; }, {}, {}});
    EXPECT_EQ(readWith(reader, "example.com/yol"), "Geçerli bir web adresi değil.");
    EXPECT_EQ(readWith(reader, "ftp://example.com/a"), "Geçerli bir web adresi değil.");
    // These carry the port of the running server, so a request that got through would show in its
    // list.
    for (const char* address : {"http://127.0.0.1:%1/", "http://2130706433:%1/", "http://0177.0.0.1:%1/",
                                   "http://[::1]:%1/", "http://10.0.0.1.example.com:%1/", "http://localhost:%1/"})
        EXPECT_EQ(readWith(reader, QString(address).arg(server.port())),
                  "Bu adres bilgisayarın ya da yerel ağın içinde; güvenlik için okumuyorum.")
            << address;
    // Denied: not even the name is looked up.
    EXPECT_EQ(readWith(reader, "https://example.com/ara?q=gizli"), "Kullanıcı bu sayfanın okunmasına izin vermedi.");
    EXPECT_EQ(readWith(reader, "https://4111111111111111.example.com/"), "Kullanıcı bu sayfanın okunmasına izin vermedi.");
    // Only the two example.com addresses got as far as a question; the eight before them were
    // turned away without one.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(server.requests.isEmpty());
}

// A name under a top-level name the suffix list does not hold carries data
// in its lookup: it asks first, and a no looks nothing up. The names are
// pinned to this computer, so a lookup made anyway shows as a refused
// connection, never as a question to a real resolver.
TEST(WebReaderRead, UnlistedTopLevelNamesAskBeforeAnyLookup)
{
    const QStringList names = {"4111111111111111.corp", "4111111111111111.home", "4111111111111111.intranet",
                               "4111111111111111.onion", "4111111111111111.yoksuzluk"};
    QStringList pinned;
    // Each entry reads name, port, address. The port is 80 because the addresses below are plain
    // http without one.
    for (const QString& name : names)
        pinned << name + ":80:127.0.0.1";
    QStringList asked;
    WebReader reader({[&](const QString&, const QString&, const QString& detail) { return asked << detail, false; }, {}, {}},
                     {1, pinned});
    for (const QString& name : names)
        EXPECT_EQ(readWith(reader, "http://" + name + "/"), "Kullanıcı bu sayfanın okunmasına izin vermedi.")
            << name.toStdString();
    EXPECT_EQ(asked.size(), names.size());
}

TEST(WebReaderRead, PagesThroughTheTestSwitch)
{
    PageServer server;
    server.pages["/sayfa"] = {200, "text/html", "<title>Deneme</title><p>Merhaba d&uuml;nya</p>"};
    server.pages["/belge.pdf"] = {200, "application/pdf", threePagePdf()};
    server.pages["/bos"] = {200, "text/html", ""};
    server.pages["/ara?q=1"] = {200, "text/html", "<p>sorgu</p>"};
    int asked = 0;
    const auto text = std::make_shared<ConversationText>();
    // Four of the addresses stand in the user's words. /ara?q=1 is left out on purpose and is the
    // only one that has to ask.
    text->addWords("Oku: " + server.url("/sayfa") + " " + server.url("/belge.pdf") + " " + server.url("/yok") + " "
                   + server.url("/bos"));
    WebReader reader({[&](const QString&, const QString&, const QString&) { return ++asked, true; },
                      [text](const QString& address) { return text->holds(address); },
                      [text] { return text->pageRead(); }},
                     {server.port(), {}});
    // pageText leaves the named entity &uuml; as it is, so the expected text has it undecoded.
    EXPECT_EQ(readWith(reader, server.url("/sayfa")), "Başlık: Deneme\n\nMerhaba d&uuml;nya\n");
    EXPECT_TRUE(server.lastHead.contains("(X11; Linux x86_64;")) << server.lastHead.toStdString();
    EXPECT_TRUE(server.lastHead.contains("Nomlet\r\n"));
    EXPECT_TRUE(server.lastHead.contains(",en;q=0.8\r\n"));
    // Header names may come in any case, so the head is lowered before the search.
    EXPECT_FALSE(server.lastHead.toLower().contains("cookie"));
    const QString pdf = readWith(reader, server.url("/belge.pdf"));
    EXPECT_TRUE(pdf.startsWith("PDF (3 sayfa):\n")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("numarasi 3"));
    EXPECT_EQ(readWith(reader, server.url("/yok")), "Sayfa açılamadı (HTTP 404).");
    EXPECT_EQ(readWith(reader, server.url("/bos")), "Sayfa boş.");
    // A loopback address is no home page, so it was the conversation that spared these four reads
    // a question.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(readWith(reader, server.url("/ara?q=1")), "sorgu\n");
    EXPECT_EQ(asked, 1);
    // What a page read says may be followed; an answer that is no page adds nothing.
    EXPECT_TRUE(text->holds("Merhaba"));
    // The word comes from the reader's own 404 message, which must not count as text of a page.
    EXPECT_FALSE(text->holds("açılamadı"));
}

TEST(WebReaderRead, RedirectIntoTheLocalNetworkIsNeverFollowed)
{
    PageServer server;
    PageServer inside; // another port: not the test switch's
    inside.pages["/gizli"] = {200, "text/html", "<p>gizli</p>"};
    server.pages["/git"] = {302, "text/html", "", inside.url("/gizli").toLatin1()};
    server.pages["/isim"] = {302, "text/html", "", QByteArray("http://ic.example.test:") + QByteArray::number(inside.port()) + "/gizli"};
    // Every question gets a yes here, so the refusals below cannot come from the user. Only the
    // first server's port is opened for the test.
    WebReader reader({[](const QString&, const QString&, const QString&) { return true; }, {}, {}},
                     {server.port(), {QStringLiteral("ic.example.test:%1:127.0.0.1").arg(inside.port())}});
    EXPECT_EQ(readWith(reader, server.url("/git")), "Sayfa yerel ağa yönlendirdi; okumuyorum.");
    // A public-looking name that resolves to this computer: refused at connection time.
    EXPECT_EQ(readWith(reader, server.url("/isim")), "Sayfa yerel ağa yönlendirdi; okumuyorum.");
    // Without a redirect, the same pinned name is reported as a local address instead.
    EXPECT_EQ(readWith(reader, QStringLiteral("http://ic.example.test:%1/gizli").arg(inside.port())),
              "Bu adres bilgisayarın ya da yerel ağın içinde; güvenlik için okumuyorum.");
    EXPECT_TRUE(inside.requests.isEmpty());
    // /git and /isim, one request each; the last address pointed at the other server and never
    // reached this one.
    EXPECT_EQ(server.requests.size(), 2);
}
