/*
 * Fetches a web page or PDF for the model and reduces it to plain text, keeping requests away from
 * this computer and the local network. An address is checked as text first, then the user may be
 * asked, and the transfer runs on a pool thread whose answer goes back through onMain. Redirects
 * are followed by hand so that each new address passes the same text check, and openSocket checks
 * the resolved address before a connection is opened. Failures and refusals travel as answer text
 * too; the page flag tells fetched content from them.
 */
#include "tools/WebReader.h"

#include "base/Features.h"
#include "base/Lang.h"
#include "platform/MainThread.h"
#include "privacy/PdfText.h"
#include "tools/SiteHome.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>

namespace {

const char* const kInvalid = "Geçerli bir web adresi değil.";
const char* const kPrivate = "Bu adres bilgisayarın ya da yerel ağın içinde; güvenlik için okumuyorum.";
const char* const kDenied = "Kullanıcı bu sayfanın okunmasına izin vermedi.";
const char* const kRedirected = "Sayfa yerel ağa yönlendirdi; okumuyorum.";
const char* const kEmpty = "Sayfa boş.";
const char* const kNoText = "(Sayfada okunacak yazı bulunamadı; sayfa yazısını sonradan yüklüyor olabilir.)";

QString tr(const char* text)
{
    return QString::fromUtf8(text);
}

bool privateV4(quint32 a)
{
    const quint32 first = a >> 24;
    const quint32 second = (a >> 16) & 0xff;
    return first == 0 || first == 10 || first == 127 || (first == 100 && second >= 64 && second <= 127)
           || (first == 169 && second == 254) || (first == 172 && second >= 16 && second <= 31)
           || (first == 192 && second == 168) || (first == 192 && second == 0 && ((a >> 8) & 0xff) == 0)
           || (first == 198 && (second == 18 || second == 19)) || first >= 224;
}

// What the system's own address parser makes of a host: every form it
// takes (one number, octal, hexadecimal, fewer than four parts) is a form a
// connection would reach.
std::optional<quint32> systemV4(const QString& host)
{
    // inet_aton may accept an address followed by a space and more text, so a host with a space is
    // turned away first. "127.1" and "0x7f.0.0.1" both come out as 0x7F000001; the result is in
    // network order and needs the swap for privateV4.
    const QByteArray bytes = host.toLatin1();
    in_addr parsed{};
    if (host.isEmpty() || bytes.contains(' ') || ::inet_aton(bytes.constData(), &parsed) == 0)
        return std::nullopt;
    return ntohl(parsed.s_addr);
}

// Dotted text judged by its labels that read as decimal
// numbers, when exactly four do ("10.0.0.1.example.com" included).
bool privateDotted(const QString& host)
{
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    for (const QString& part : host.split('.', Qt::SkipEmptyParts)) {
        if (!number.match(part).hasMatch())
            continue;
        bool ok = false;
        const int value = part.toInt(&ok);
        numbers << (ok ? value : -1);
    }
    if (numbers.size() != 4)
        return false;
    const int a = numbers[0];
    const int b = numbers[1];
    return a == 0 || a == 10 || a == 127 || (a == 100 && b >= 64 && b <= 127) || (a == 169 && b == 254)
           || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

struct Transfer {
    QByteArray body;
    const WebReader::TestAccess* access = nullptr;
    bool refused = false;
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than curl offered makes it abort with a write error, so a body over
    // the limit fails as a whole instead of being cut. A body of exactly kMaxBody bytes still
    // passes.
    if (transfer->body.size() + qint64(bytes) > WebReader::kMaxBody)
        return 0;
    transfer->body.append(data, qsizetype(bytes));
    return bytes;
}

// Called for every connection curl is about to open, with the address the
// name resolved to: the last word on where the request goes.
curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto* transfer = static_cast<Transfer*>(user);
    const QHostAddress peer(&address->addr);
    quint16 port = 0;
    if (address->family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_port);
    else if (address->family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_port);
    // The one exception is the configured test port on a loopback address; port 0 means that no
    // test server is set.
    const bool testServer = transfer->access->port != 0 && port == transfer->access->port && peer.isLoopback();
    // The flag outlives this one connection attempt. A name may have several addresses, and fetch
    // looks at the flag before curl's own result, so a transfer that then succeeded through
    // another address is still refused.
    if (peer.isNull() || (WebReader::isPrivateAddress(peer) && !testServer)) {
        transfer->refused = true;
        return CURL_SOCKET_BAD;
    }
    // Close-on-exec keeps the connection from being inherited by programs started meanwhile.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

QString failed(const char* reason)
{
    return tr("Sayfa açılamadı: ") + QString::fromUtf8(reason);
}

QString pdfAnswer(const PdfText& pdf)
{
    QString text;
    // Stops extracting once there is enough text, so a long document is not read to its end. The
    // last page may overshoot and is trimmed below; the heading gives the document's full page
    // count, not the number of pages read.
    for (int page = 0; page < pdf.pageCount() && text.size() < WebReader::kTextLimit; ++page) {
        if (page > 0)
            text += '\n';
        text += pdf.pageText(page).value_or(QString());
    }
    return QStringLiteral("PDF (%1 sayfa):\n").arg(pdf.pageCount()) + text.left(WebReader::kTextLimit);
}

bool httpScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

WebReader::WebReader(Hands hands)
    : WebReader(std::move(hands), TestAccess{})
{
}

WebReader::WebReader(Hands hands, TestAccess access)
    : m_hands(std::move(hands))
    // A published release reaches no server on this computer, whoever asks.
    , m_access(Features::release ? TestAccess{} : std::move(access))
{
    // curl's global setup has to come before any handle is made on a pool thread, and must not be
    // repeated for each reader.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool WebReader::allowedLoopback(const QUrl& url) const
{
    // QUrl gives -1 when the address names no port, so such an address never matches. The host has
    // to be a literal address: "localhost" does not parse as one and gets no exception.
    if (m_access.port == 0 || url.port() != m_access.port)
        return false;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool WebReader::inside(const QUrl& url) const
{
    return isPrivateHost(url.host().toLower()) && !allowedLoopback(url);
}

// Calls done once on each path: before returning when the address is refused, otherwise later
// through onMain. The checks that need nobody come first, so the user is not asked about an
// address that would be refused anyway.
void WebReader::read(const QString& address, std::function<void(const QString&)> done) const
{
    const QString trimmed = address.trimmed();
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || !httpScheme(url) || url.host().isEmpty()) {
        done(tr(kInvalid));
        return;
    }
    if (inside(url)) {
        done(tr(kPrivate));
        return;
    }
    // A home page, or an address the user gave in their own words, needs no question. A missing
    // said counts as not said and a missing confirm as a denial, so without these hooks only home
    // pages are read.
    if (!SiteHome::isHomePage(url) && !(m_hands.said && m_hands.said(trimmed))) {
        const bool allowed =
            m_hands.confirm
            && m_hands.confirm(L("Zumbak bir web sayfasını okumak istiyor", "The monster wants to read a web page"),
                               L("Adreste ek bilgi var. Tanıdığın bir site değilse reddet.",
                                 "The address carries extra data. Deny if you don't recognize the site."),
                               trimmed);
        if (!allowed) {
            done(tr(kDenied));
            return;
        }
    }
    // Credentials written into the address are never sent.
    url.setUserInfo(QString());
    const QString language = Lang::code() + QStringLiteral(",en;q=0.8");
    // The links of a page read may be followed later without a question.
    std::function<void(const QString&)> read = m_hands.reading ? m_hands.reading() : nullptr;
    // The job captures copies and not the reader itself, so the reader may be destroyed while the
    // transfer runs.
    QThreadPool::globalInstance()->start([url, language, access = m_access, read, done = std::move(done)] {
        const Fetched answer = fetch(url, language, access);
        onMain([read, done, answer] {
            // Refusals and errors are not passed on as read pages. The call comes before done so
            // that the page is already registered when the caller gets its text.
            if (answer.page && read)
                read(answer.text);
            done(answer.text);
        });
    });
}

// Blocks until the transfer ends, so it belongs on a worker thread. Inside the loop an empty
// answer means that a final response arrived; each failure fills it and breaks out to the shared
// cleanup.
WebReader::Fetched WebReader::fetch(const QUrl& requested, const QString& languageCode, const TestAccess& access)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return {failed(curl_easy_strerror(CURLE_FAILED_INIT))};
    curl_slist* headers =
        curl_slist_append(nullptr, (QByteArrayLiteral("Accept-Language: ") + languageCode.toUtf8()).constData());
    curl_slist* pinned = nullptr;
    for (const QString& entry : access.resolve)
        pinned = curl_slist_append(pinned, entry.toUtf8().constData());

    Transfer transfer;
    transfer.access = &access;
    char error[CURL_ERROR_SIZE] = {};
    QElapsedTimer clock;
    clock.start();
    QUrl url = requested;
    QString answer;
    QString contentType;
    long status = 0;
    for (int hop = 0;; ++hop) {
        // Hop 0 is the original request, so a limit of 5 would allow six requests in all.
        if (hop > kMaxRedirects) {
            answer = failed(curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
            break;
        }
        // All hops share one time budget: with 20 s in total and 15 s used, the next gets 5 s. The
        // check for nothing left is needed because curl takes a timeout of 0 as no limit.
        const qint64 left = kTimeoutMs - clock.elapsed();
        if (left <= 0) {
            answer = failed(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
            break;
        }
        // The reset drops every option, which is why all of them are set again on each hop. The
        // body is emptied too, or the text of a redirect response would stand before the page.
        curl_easy_reset(curl);
        transfer.body.clear();
        error[0] = 0;
        const QByteArray target = url.toEncoded();
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // curl must not follow redirects itself, as the next address would then skip the text
        // checks below.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // A proxy would hide the address actually reached.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(left));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &transfer);
        if (pinned)
            curl_easy_setopt(curl, CURLOPT_RESOLVE, pinned);
        const CURLcode code = curl_easy_perform(curl);
        // Looked at before the curl code, because a refused socket also surfaces as an ordinary
        // connection error. On hop 0 the address itself was private; on a later hop a redirect led
        // there.
        if (transfer.refused) {
            answer = tr(hop == 0 ? kPrivate : kRedirected);
            break;
        }
        if (code != CURLE_OK) {
            answer = failed(error[0] ? error : curl_easy_strerror(code));
            break;
        }
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // curl has already made a relative Location absolute here. The string belongs to the
        // handle and is copied into a QUrl before the next reset. A 3xx answer without a location
        // leaves the loop and is reported by its status.
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (status >= 300 && status <= 399 && location) {
            const QUrl next = QUrl::fromEncoded(QByteArray(location), QUrl::StrictMode);
            if (!next.isValid() || !httpScheme(next) || next.host().isEmpty()) {
                answer = failed(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL));
                break;
            }
            // The same exception as in allowedLoopback, repeated because no reader object is at
            // hand here. This judges the host as written; a name that merely resolves to an inside
            // address is left to openSocket.
            const bool testServer = access.port != 0 && next.port() == access.port
                                    && QHostAddress(next.host()).isLoopback();
            if (isPrivateHost(next.host().toLower()) && !testServer) {
                answer = tr(kRedirected);
                break;
            }
            url = next;
            url.setUserInfo(QString());
            continue;
        }
        char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        contentType = type ? QString::fromLatin1(type).toLower() : QString();
        break;
    }
    // curl does not copy these lists, so they have to live until the last transfer is over.
    curl_slist_free_all(headers);
    curl_slist_free_all(pinned);
    curl_easy_cleanup(curl);
    if (!answer.isEmpty())
        return {answer};

    if (status < 200 || status > 299)
        return {QStringLiteral("Sayfa açılamadı (HTTP %1).").arg(status)};
    if (transfer.body.isEmpty())
        return {tr(kEmpty)};
    // The ending of the requested path also counts, so a PDF sent under a general content type is
    // still recognised. If the data does not open as a PDF, it is read as a page below.
    const bool pdf = contentType.contains(QLatin1String("pdf"))
                     || QFileInfo(requested.path()).suffix().toLower() == QLatin1String("pdf");
    if (pdf)
        if (const std::unique_ptr<PdfText> document = PdfText::openData(transfer.body))
            return {pdfAnswer(*document), true};
    return {pageText(QString::fromUtf8(transfer.body.left(kHtmlBytes)), kTextLimit), true};
}

bool WebReader::isPrivateAddress(const QHostAddress& address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return privateV4(v4);
    // An address of neither family, a null one included, counts as private.
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return true;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    const auto zeros = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    };
    const quint32 tail = (quint32(bytes[12]) << 24) | (quint32(bytes[13]) << 16) | (quint32(bytes[14]) << 8) | bytes[15];
    // ::a.b.c.d (compatible) and 64:ff9b::a.b.c.d (translated) reach an IPv4 address.
    if (zeros(0, 12))
        return tail <= 1 || privateV4(tail);
    if (bytes[0] == 0x00 && bytes[1] == 0x64 && bytes[2] == 0xff && bytes[3] == 0x9b && zeros(4, 12))
        return privateV4(tail);
    // The masks compare only the prefix bits: 0xfe lets both fc and fd through as unique local,
    // and 0xc0 makes fe80 to febf link-local and fec0 to feff site-local.
    return (bytes[0] & 0xfe) == 0xfc                      // unique local
           || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) // link-local
           || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0xc0) // site-local
           || bytes[0] == 0xff;                              // multicast
}

// Judges the host as written and looks nothing up. False therefore does not mean that the name
// leads outside; openSocket decides that once it is resolved.
bool WebReader::isPrivateHost(const QString& text)
{
    QString host = text;
    while (host.startsWith('['))
        host.remove(0, 1);
    while (host.endsWith(']'))
        host.chop(1);
    host = host.toLower();
    // "localhost." is localhost.
    if (host.endsWith('.') && !host.contains(':'))
        host.chop(1);
    // The leading dot ties the match to a whole label: "printer.lan" is caught, "shop.mylan" is
    // not.
    for (const char* name : {".localhost", ".local", ".internal", ".lan"})
        if (host.endsWith(QLatin1String(name)))
            return true;
    if (host == QLatin1String("localhost"))
        return true;
    // A bare name is one the local network would resolve. This also catches an address written as
    // a single number, such as 2130706433 for 127.0.0.1.
    if (!host.contains('.') && !host.contains(':'))
        return true;
    if (host.contains(':')) {
        if (host == QLatin1String("::1") || host.startsWith(QLatin1String("fc")) || host.startsWith(QLatin1String("fd"))
            || host.startsWith(QLatin1String("fe80")) || host.startsWith(QLatin1String("::ffff:")))
            return true;
        // A zone such as "%eth0" is cut off first, so that only the address itself is parsed and
        // judged.
        const QHostAddress address(host.section('%', 0, 0));
        return !address.isNull() && isPrivateAddress(address);
    }
    if (privateDotted(host))
        return true;
    // Catches the forms privateDotted reads differently: "0177.0.0.1" is 177 in decimal but octal
    // 127 to the system. An ordinary name does not parse and is not private by this test.
    const std::optional<quint32> v4 = systemV4(host);
    return v4 && privateV4(*v4);
}

// Goes through the text once and does not decode its own output, so "&amp;lt;" becomes "&lt;" and
// not "<". References outside the pattern stay as they are.
QString WebReader::decodeReferences(const QString& text)
{
    static const QHash<QString, QString> named = {
        {"nbsp", " "},         {"amp", "&"},          {"lt", "<"},           {"gt", ">"},
        {"quot", "\""},        {"#39", "'"},          {"apos", "'"},         {"rsquo", QString(QChar(0x2019))},
        {"lsquo", QString(QChar(0x2018))}, {"rdquo", QString(QChar(0x201D))}, {"ldquo", QString(QChar(0x201C))},
        {"ndash", QString(QChar(0x2013))}, {"mdash", QString(QChar(0x2014))}, {"hellip", QString(QChar(0x2026))},
    };
    static const QRegularExpression reference(
        QStringLiteral("&(#x?[0-9a-fA-F]+|nbsp|amp|lt|gt|quot|apos|rsquo|lsquo|rdquo|ldquo|ndash|mdash|hellip);"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString name = match.captured(1);
        if (named.contains(name)) {
            out += named.value(name);
            continue;
        }
        // "&#8217;" drops one character and reads 8217 as decimal; "&#x2019;" drops two and reads
        // hexadecimal. Both give the same quotation mark.
        const bool hex = name.startsWith(QLatin1String("#x"));
        bool ok = false;
        const uint value = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Surrogate values, values beyond Unicode and numbers that do not parse, such as "#1f"
        // without its x, become a space.
        if (!ok || (value >= 0xD800 && value <= 0xDFFF) || value >= 0x110000)
            out += ' ';
        else
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&value), 1);
    }
    out += QStringView(text).mid(from);
    return out;
}

// The order of the replacements matters. Elements whose content is not page text go first, line
// breaks are taken from tags before the remaining tags vanish, and references are decoded last, so
// that a written "&lt;b&gt;" stays visible as "<b>" instead of being stripped as a tag.
QString WebReader::pageText(const QString& html, int limit)
{
    using RE = QRegularExpression;
    const auto ci = RE::CaseInsensitiveOption;
    static const RE title(QStringLiteral("<title[^>]*>([\\s\\S]*?)</title>"), ci);
    const QRegularExpressionMatch found = title.match(html);
    const QString titleMatch = found.captured(0);

    // The title is set aside: it is the title line, not body text.
    QString text = html;
    if (found.hasMatch())
        text.replace(found.capturedStart(), found.capturedLength(), QStringLiteral(" "));
    // Removes each element together with its content, up to the nearest closing tag. The word
    // boundary keeps "form" from matching a longer name such as "<format>".
    for (const char* name : {"script", "style", "noscript", "svg", "template", "iframe", "nav", "footer", "form"}) {
        const QString n = QString::fromLatin1(name);
        text.replace(RE(QStringLiteral("<") + n + QStringLiteral("\\b[\\s\\S]*?</") + n + QStringLiteral(">"), ci), " ");
    }
    static const RE comment(QStringLiteral("<!--[\\s\\S]*?-->"));
    static const RE breaks(QStringLiteral("<(br|/p|/div|/li|/h[1-6]|/tr|/section|/article|/blockquote)\\b[^>]*>"), ci);
    static const RE item(QStringLiteral("<li\\b[^>]*>"), ci);
    static const RE tag(QStringLiteral("<[^>]+>"));
    static const RE blanks(QStringLiteral("[ \\t\\r]+"));
    // Comments go before the general tag pattern, which would end at the first ">" inside one and
    // leave the rest of the comment as text.
    text.replace(comment, " ");
    text.replace(breaks, "\n");
    text.replace(item, "\n- ");
    text.replace(tag, " ");
    text = decodeReferences(text);

    QString body;
    for (QString line : text.split('\n')) {
        // The limit covers the body only; the title line comes on top. The line that crosses it is
        // added whole and trimmed after the loop, and later lines are not processed.
        if (body.size() >= limit)
            break;
        line.replace(blanks, " ");
        line = line.trimmed();
        if (!line.isEmpty())
            body += line + '\n';
    }
    body = body.left(limit);
    // A cut between the halves of a surrogate pair leaves no half behind.
    if (!body.isEmpty() && body.back().isHighSurrogate())
        body.chop(1);

    // This holds the whole title element, so its own tags are stripped here. It is empty when the
    // page has no title, and the title line is then left out.
    QString titleText = titleMatch;
    titleText.replace(tag, QString());
    titleText = decodeReferences(titleText).trimmed();
    QString result;
    if (!titleText.isEmpty())
        result = QStringLiteral("Başlık: ") + titleText + QStringLiteral("\n\n");
    return result + (body.isEmpty() ? tr(kNoText) : body);
}
