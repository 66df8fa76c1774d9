/*
 * Turns placeholder images such as src="foto:kedi" in generated HTML into captioned photos.
 * queries() lifts the phrases out of the HTML, resolve() looks them up, and embed() writes the
 * results back in. For each phrase, resolve() runs a search and then a download, and both count
 * down in a shared Resolution until the last answer or the deadline ends it. The result map is
 * keyed by the phrase as clean() leaves it, so resolve() and embed() must both go through clean()
 * to meet on the same key. A failed step yields an empty list or path, so one lost photo does not
 * stop the others.
 */
#include "documents/Photos.h"

#include "base/Features.h"
#include "base/Lang.h"
#include "documents/Slides.h"
#include "platform/AtomicFile.h"
#include "platform/MainThread.h"
#include "platform/Net.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>

namespace Photos {

namespace {

// The picture host of the service credited as "Pexels", the main and the
// picture hosts of the one credited as "Pixabay".
const QSet<QString>& allowedHosts()
{
    // Whole host names, compared exactly after lower-casing: another subdomain of pexels.com does
    // not match.
    static const QSet<QString> hosts = {QStringLiteral("images.pexels.com"), QStringLiteral("pixabay.com"),
                                        QStringLiteral("cdn.pixabay.com")};
    return hosts;
}

// Zero means no loopback port is let through. It is atomic because allowLoopbackForTests() writes
// it while isAllowed() reads it, with no lock between them.
std::atomic<int> g_testPort{0};

// 1 << 20 is 1,048,576 bytes, ample for a JSON list of three photos.
constexpr qint64 kMaxSearchBytes = 1 << 20;
constexpr int kMaxRedirects = 5;

// One photo from a search answer. src has passed isAllowed(), so it is not empty; source and by
// may be.
struct Candidate {
    QString src;
    QString source;
    QString by;
};

// The comparison is exact: anything but "Pixabay", an empty string included, is credited as
// Pexels.
QString sourceName(const QString& source)
{
    return source == QLatin1String("Pixabay") ? QStringLiteral("Pixabay") : QStringLiteral("Pexels");
}

// The redirect policy is the caller's choice because the two requests differ: a search must stay
// on its own origin, while a download may move between the allowed hosts.
QNetworkRequest request(const QUrl& url, int timeoutMs, QNetworkRequest::RedirectPolicy redirects)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    return request;
}

// Sends a GET on a manager of its own (no cookies, no cache), bounded in time
// and size; the manager goes with the reply.
QNetworkReply* get(const QNetworkRequest& request, qint64 maxBytes)
{
    QNetworkAccessManager* manager = Net::makeManager();
    QNetworkReply* reply = manager->get(request);
    Net::limit(reply, request.transferTimeout(), maxBytes);
    // deleteLater() waits for the event loop, so the finished handlers that callers connect after
    // this one can still read the body.
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply] {
        reply->deleteLater();
        manager->deleteLater();
    });
    return reply;
}

// The HTTP status, or 0 when the reply ended before one arrived, which then fails the callers'
// test for 200.
int status(const QNetworkReply& reply)
{
    const QVariant value = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return value.isValid() ? value.toInt() : 0;
}

// Expects {"photos": [{"src": …, "source": …, "by": …}]}. Any other shape gives an empty list, and
// a missing field reads as an empty string. The service's order is kept, since choose() prefers
// earlier entries.
QList<Candidate> candidates(const QByteArray& body)
{
    QList<Candidate> kept;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue photos = doc.object().value(QLatin1String("photos"));
    if (!doc.isObject() || !photos.isArray())
        return kept;
    for (const QJsonValue& item : photos.toArray()) {
        const QJsonObject object = item.toObject();
        const QString src = object.value(QLatin1String("src")).toString();
        if (!isAllowed(src))
            continue;
        kept.append({src, object.value(QLatin1String("source")).toString(), object.value(QLatin1String("by")).toString()});
    }
    return kept;
}

// Calls done with an empty list on every failure, so that the caller's count of open searches
// still goes down.
void search(const Service& service, const QString& phrase, const QString& orientation,
            std::function<void(QList<Candidate>)> done)
{
    QString base = service.base;
    while (base.startsWith(u'/'))
        base.remove(0, 1);
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/v1/photos"), QUrl::StrictMode);
    if (!service.ai || base.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        onMain([done = std::move(done)] { done({}); });
        return;
    }
    // Both values are percent-encoded, so a space goes out as %20 and an "&" could not start a new
    // parameter. Asking for three photos leaves choose() alternatives when phrases share results.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(phrase))
                     + QStringLiteral("&n=3&o=") + QString::fromLatin1(QUrl::toPercentEncoding(orientation)),
                 QUrl::StrictMode);

    // The service's common header goes only to the service itself.
    QNetworkRequest req = request(url, kSearchTimeoutMs, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto& [name, value] : service.headers)
        req.setRawHeader(name, value);
    QNetworkReply* reply = get(req, kMaxSearchBytes);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        const bool answered = Net::ending(*reply) == Net::Ending::answered && status(*reply) == 200;
        done(answered ? candidates(reply->readAll()) : QList<Candidate>{});
    });
}

// Decodes the picture in full on a worker (a cut-off file shows only there)
// and writes it to the cache; the answer hops back to the main thread.
void keep(const QByteArray& data, const QString& file, std::function<void(QString)> done)
{
    QThreadPool::globalInstance()->start([data, file, done = std::move(done)] {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        QString result;
        // The bytes are stored as received, not re-encoded; the decoded image serves only as proof
        // that they are whole.
        if (!image.isNull() && AtomicFile::write(file, data, 0600).ok())
            result = file;
        onMain([done, result] { done(result); });
    });
}

// Gives the path of the cached picture, or an empty string on failure. The allow-list is checked
// before the cache, so an address that is no longer allowed is not served from disk either.
void download(const QString& address, std::function<void(QString)> done)
{
    if (!isAllowed(address)) {
        onMain([done = std::move(done)] { done({}); });
        return;
    }
    const QString file = cacheFile(address);
    if (QFileInfo(file).isFile()) {
        onMain([done = std::move(done), file] { done(file); });
        return;
    }
    // Under this policy Qt holds each redirect until redirectAllowed() is emitted, which is what
    // lets the handler below decide first.
    QNetworkRequest req = request(QUrl(address), kDownloadTimeoutMs, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = get(req, kMaxPictureBytes);
    // Each hop is checked before it is followed, so nothing is ever asked of
    // a host off the list (a private address included).
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isAllowed(target.toString()))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, file, done = std::move(done)] {
        // An aborted redirect also ends here, as a reply that was not answered. The final address
        // is checked once more before its bytes are used.
        const bool answered = Net::ending(*reply) == Net::Ending::answered && status(*reply) == 200
                              && isAllowed(reply->url().toString());
        const QByteArray data = answered ? reply->readAll() : QByteArray();
        const bool fine = !data.isEmpty() && data.size() <= kMaxPictureBytes;
        if (fine)
            keep(data, file, done);
        else
            done({});
    });
}

// One resolution's state, touched only on the main thread.
struct Resolution {
    bool finished = false;
    Found found;
    QHash<QString, QList<Candidate>> results;
    int searchesLeft = 0;
    int downloadsLeft = 0;
    Done done;

    // Reached from the last search, the last download or the deadline, whichever is first; later
    // calls do nothing. The flag is set and done moved out before the call, so done runs once even
    // if it leads back here.
    void finish()
    {
        if (finished)
            return;
        finished = true;
        Done call = std::move(done);
        call(found);
    }
};

// Picks one photo per phrase, in the order of wanted, and starts the downloads. Phrases without
// results are left out of the outcome.
void choose(const std::shared_ptr<Resolution>& state, const QStringList& wanted)
{
    struct Pick {
        QString phrase;
        QString src;
        QString credit;
    };
    QList<Pick> picks;
    QSet<QString> chosen;
    for (const QString& phrase : wanted) {
        const QList<Candidate> items = state->results.value(phrase);
        if (items.isEmpty())
            continue;
        // Prefers a photo no earlier phrase took, and falls back to the first. If two phrases both
        // return A and B, they get A and B; if both return only A, they share it.
        const Candidate* pick = &items.first();
        for (const Candidate& item : items) {
            if (!chosen.contains(item.src)) {
                pick = &item;
                break;
            }
        }
        if (pick->src.isEmpty())
            continue;
        chosen.insert(pick->src);
        picks.append({phrase, pick->src, credit(pick->by.trimmed(), pick->source)});
    }
    if (picks.isEmpty()) {
        state->finish();
        return;
    }
    // Set to the full count before the first download starts, so an early answer cannot bring it
    // to zero while others are still to come.
    state->downloadsLeft = int(picks.size());
    for (const Pick& pick : picks) {
        download(pick.src, [state, pick](const QString& file) {
            // After the deadline the map has been handed over, so a late file is not added. It
            // stays in the cache, though, and the next request for that address finds it.
            if (!file.isEmpty() && !state->finished)
                state->found.insert(pick.phrase, {file, pick.credit});
            if (--state->downloadsLeft == 0)
                state->finish();
        });
    }
}

// Matches a whole img tag and captures the phrase of 2 to 120 characters; [^>] keeps a match from
// running into the next tag.
const QRegularExpression& elementExpression()
{
    static const QRegularExpression expression(
        QStringLiteral(R"(<img\b[^>]*?src\s*=\s*["']foto:([^"'<>]{2,120})["'][^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

} // namespace

void resolve(const Service& service, const QStringList& queries, Done done, const QString& orientation)
{
    QStringList wanted;
    for (const QString& query : queries) {
        const QString phrase = clean(query);
        // Compared after cleaning, so "Kedi" and "kedi!" count as one phrase and cost one search.
        if (phrase.size() >= 2 && !wanted.contains(phrase))
            wanted << phrase;
        if (wanted.size() == kMaxPhrases)
            break;
    }
    if (wanted.isEmpty() || service.base.isEmpty()) {
        onMain([done = std::move(done)] { done({}); });
        return;
    }
    auto state = std::make_shared<Resolution>();
    state->done = std::move(done);
    state->searchesLeft = int(wanted.size());
    // The timer's lambda holds a reference too, so the state lives at least until the deadline,
    // even when everything ended earlier.
    QTimer::singleShot(kDeadlineMs, [state] { state->finish(); });
    for (const QString& phrase : wanted) {
        search(service, phrase, orientation, [state, phrase, wanted](QList<Candidate> items) {
            state->results.insert(phrase, items);
            if (--state->searchesLeft == 0 && !state->finished)
                choose(state, wanted);
        });
    }
}

// Returns the phrases as written, repeats included; resolve() cleans and merges them.
QStringList queries(const QString& html)
{
    static const QRegularExpression expression(QStringLiteral(R"(src\s*=\s*["']foto:([^"'<>]{2,120})["'])"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (const QRegularExpressionMatch& match : expression.globalMatch(html))
        result << match.captured(1);
    return result;
}

// Replaces each placeholder tag with a figure, or removes it when its photo was not found or gives
// no data address. Text outside the tags is copied unchanged.
QString embed(const QString& html, const Found& photos, const DataAddress& data)
{
    const QRegularExpression& expression = elementExpression();
    if (!expression.isValid())
        return html;
    // A first pass gathers the files so that Slides::prefetched() gets them in one call, before
    // the second pass asks for them singly.
    QStringList files;
    for (const QRegularExpressionMatch& match : expression.globalMatch(html))
        if (const auto photo = photos.constFind(clean(match.captured(1))); photo != photos.constEnd())
            files << photo->file;
    const DataAddress ready = Slides::prefetched(files, data);
    QString output;
    // End of the last tag handled. In A<img src="foto:kedi">B the match starts at 1 and ends at
    // 22: "A" is copied, the figure added, and the rest from 22 is "B".
    qsizetype position = 0;
    for (const QRegularExpressionMatch& match : expression.globalMatch(html)) {
        output += QStringView(html).mid(position, match.capturedStart() - position);
        const QString phrase = match.captured(1);
        const auto photo = photos.constFind(clean(phrase));
        if (photo != photos.constEnd()) {
            if (const std::optional<QString> address = ready ? ready(photo->file) : std::nullopt) {
                output += QStringLiteral("<figure class=\"nomlet-foto\"><img src=\"") + Slides::xml(*address)
                          + QStringLiteral("\" alt=\"") + Slides::xml(phrase) + QStringLiteral("\"><figcaption>")
                          + Slides::xml(photo->credit) + QStringLiteral("</figcaption></figure>");
            }
        }
        position = match.capturedEnd();
    }
    output += QStringView(html).mid(position);
    return output;
}

// Turns other characters into spaces, collapses runs of spaces, cuts to 80 code points and
// lower-cases: "Deniz,  Feneri!" becomes "deniz feneri".
QString clean(const QString& phrase)
{
    // By code point, so that letters outside the basic plane count as letters.
    QList<uint> kept = phrase.toUcs4();
    for (uint& c : kept) {
        const bool keep = QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == ' ' || c == '\'' || c == '-';
        if (!keep)
            c = ' ';
    }
    const QStringList words = QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size())
                                  .split(u' ', Qt::SkipEmptyParts);
    const QList<uint> joined = words.join(u' ').toUcs4();
    const qsizetype count = std::min<qsizetype>(joined.size(), 80);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(joined.constData()), count).toLower();
}

bool isAllowed(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (scheme == QLatin1String("https") && allowedHosts().contains(host))
        return true;
    // The test address must name the port explicitly, since port() is -1 when the address has
    // none.
    const int testPort = g_testPort.load();
    return testPort != 0 && scheme == QLatin1String("http") && host == QLatin1String("127.0.0.1")
           && url.port() == testPort;
}

QString credit(const QString& by, const QString& source)
{
    const QString name = sourceName(source);
    if (by.isEmpty())
        return L("Fotoğraf: \\(source)", "Photo: \\(source)", {name});
    return L("Fotoğraf: \\(by) · \\(source)", "Photo: \\(by) · \\(source)", {by, name});
}

QString cacheDir()
{
    const QString folder = Paths::cacheDir() + QStringLiteral("/Fotolar");
    Paths::makePrivateDir(folder);
    return folder;
}

// The name is the first 32 of the digest's 64 hex digits, so the same address always maps to the
// same file. The ending is .jpg whatever format the bytes have.
QString cacheFile(const QString& address)
{
    const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
    return cacheDir() + u'/' + QString::fromLatin1(digest.left(32)) + QStringLiteral(".jpg");
}

// Returns false in a release build and leaves the port at 0, so isAllowed() keeps to the https
// hosts. Elsewhere, passing 0 turns the exception off again.
bool allowLoopbackForTests(quint16 port)
{
    if constexpr (Features::release)
        return false;
    g_testPort.store(port);
    return true;
}

} // namespace Photos
