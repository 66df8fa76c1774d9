// The probes of the connection store: one tiny request per connection, its
// outcome kept as the connection's status and detail.

#include "ai/AIServer.h"
#include "ai/AIText.h"
#include "ai/Connections.h"
#include "ai/Keychain.h"
#include "ai/ServiceRequest.h"
#include "base/Lang.h"
#include "platform/MainThread.h"
#include "platform/Net.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtGlobal>
#include <QDebug>

#include <algorithm>
#include <initializer_list>

namespace {

// A probe's answer is a few lines.
constexpr qint64 kMaxReplyBytes = 1 << 20;

// The status is one of three words: "calisiyor", "limit" or "hata". The store compares against
// them later: remove() looks for a "calisiyor" connection to switch to, and addBuiltIn() takes
// over from an active one marked "hata", so the words must stay the same on both sides.
struct Outcome {
    QString status;
    QString detail;
};

// One body serves both provider kinds, as each takes a model, a token cap and a list of messages;
// the cap is what keeps the answer short.
QJsonObject hello(const QString& model, int maxTokens)
{
    return {{QStringLiteral("model"), model},
            {QStringLiteral("max_tokens"), maxTokens},
            {QStringLiteral("messages"), QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                                {QStringLiteral("content"), QStringLiteral("merhaba")}}}}};
}

// The words must be given in lower case: `low` is already lowered and the comparison is
// case-sensitive.
bool containsAny(const QString& low, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return low.contains(QLatin1String(w)); });
}

// The first match wins, so the order decides mixed cases: a 403 whose message says "rate limit"
// ends as "limit", not as a wrong key. The text can also outweigh the number: a 400 that mentions
// "credit" is reported as out of credit.
Outcome classify(int status, const QString& message)
{
    const QString low = message.toLower();
    if (status >= 200 && status <= 299)
        return {QStringLiteral("calisiyor"), L("Çalışıyor", "Working")};
    if (status == 429 || containsAny(low, {"rate limit", "resource_exhausted"}))
        return {QStringLiteral("limit"), L("Anahtar doğru ama şu an limit doldu, biraz sonra yine dener",
                                           "Key is fine but the rate limit is hit; try again shortly")};
    if (status == 402 || containsAny(low, {"credit", "balance", "billing", "insufficient_quota"}))
        return {QStringLiteral("hata"), L("Kredi bitmiş, hesabına bakiye yüklemen gerek", "Out of credit; top up your account")};
    if (status == 401 || status == 403 || containsAny(low, {"api key", "api_key", "authentication", "unauthorized"}))
        return {QStringLiteral("hata"), L("Anahtar hatalı ya da yetkisiz", "Key is wrong or not authorized")};
    // A 404 counts as a missing model whatever its text. With another status the word "model"
    // needs a second phrase: "model x does not exist" matches, while "model is overloaded" falls
    // through to the general case below.
    if (status == 404 || (low.contains(QLatin1String("model"))
                          && containsAny(low, {"not found", "does not exist", "unknown", "not supported"}))) {
        QString detail = L("Bu model adı bulunamadı", "Model name not found");
        if (!message.isEmpty())
            detail += QStringLiteral(": ") + AIText::prefix(message, 70);
        return {QStringLiteral("hata"), detail};
    }
    // A failure that fits no case shows the provider's own words, cut short. The bare number is
    // the last resort, as for a 502 with an HTML page, which yields no message.
    if (!message.isEmpty())
        return {QStringLiteral("hata"), AIText::prefix(message, 90)};
    return {QStringLiteral("hata"), L("Hata (\\(code))", "Error (\\(code))", {QString::number(status)})};
}

// Success is stricter here than in classify(): a 200 must also carry a non-empty JSON object. A
// 200 with `{}` or with a web page therefore ends as a server error showing 200.
Outcome classifyServer(int status, const QJsonValue& body)
{
    if (status == 200 && body.isObject() && !body.toObject().isEmpty())
        return {QStringLiteral("calisiyor"), L("Çalışıyor", "Working")};
    // An array or a body that is not JSON is passed on as null, which yields no text and leads to
    // the numbered error below.
    const QString message = Connections::errorText(body.isObject() ? body : QJsonValue());
    if (!message.isEmpty())
        return {QStringLiteral("hata"), message};
    return {QStringLiteral("hata"), L("Sunucu hatası (\\(code))", "Server error (\\(code))", {QString::number(status)})};
}

} // namespace

// Works by recursion, so the common shapes end in the same string: {"error":{"message":"x"}},
// {"error":"x"} and [{"error":{"message":"x"}}] all give "x". In an object a string `message` wins
// over `error`; an object with neither gives an empty string.
QString Connections::errorText(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.value(QLatin1String("message")).isString())
            return object.value(QLatin1String("message")).toString();
        if (object.contains(QLatin1String("error")))
            return errorText(object.value(QLatin1String("error")));
        return {};
    }
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            const QString text = errorText(element);
            if (!text.isEmpty())
                return text;
        }
        return {};
    }
    return value.isString() ? value.toString() : QString();
}

void Connections::testAll()
{
    // The loop runs over a copy, because a probe can emit changed() before test() returns, and a
    // listener that edits the list would otherwise disturb the iteration.
    const QList<AIConnection> all = m_list;
    for (const AIConnection& c : all)
        test(c);
}

// Problems that show without the network, such as a missing key, address or model, go straight to
// finish(). They are stored on the connection like a provider's refusal, and no request is sent.
void Connections::test(const AIConnection& c, std::function<void(const AIConnection&)> done)
{
    if (!m_setup.ai)
        return;
    // Nothing to probe for a connection that is not listed: said at once.
    if (!find(c.id))
        return finish(c, QStringLiteral("hata"), QString(), done);
    if (c.kind == QLatin1String("zumbak"))
        return testServer(c, std::move(done));
    // A missing key becomes an empty string here. That ends a "claude" probe, while the other kind
    // goes on without an Authorization header.
    const QString key = Keychain::load(c.account()).value_or(QString());
    QNetworkRequest request;
    QByteArray body;
    if (c.kind == QLatin1String("claude")) {
        if (key.isEmpty())
            return finish(c, QStringLiteral("hata"), L("Anahtar girilmemiş", "No key entered"), done);
        request = serviceRequest(m_setup.messagesEndpoint, m_setup.timeoutMs);
        request.setRawHeader("x-api-key", key.toUtf8());
        request.setRawHeader("anthropic-version", "2023-06-01");
        const QString workspace = c.workspace.trimmed();
        if (!workspace.isEmpty())
            request.setRawHeader("anthropic-workspace-id", workspace.toUtf8());
        body = QJsonDocument(hello(c.model, 5)).toJson(QJsonDocument::Compact);
    } else {
        const QString address = AIText::trimBlanks(c.address);
        const QString invalid = L("Adres geçersiz", "Invalid address");
        if (address.isEmpty())
            return finish(c, QStringLiteral("hata"), invalid, done);
        // The address may end with a slash or not: a path of /v1 and one of /v1/ both give
        // /v1/chat/completions.
        const QUrl url(address + (address.endsWith(u'/') ? QStringLiteral("chat/completions")
                                                         : QStringLiteral("/chat/completions")),
                       QUrl::StrictMode);
        // The host is tested apart from isValid(), since a URL can be valid without having one.
        if (!url.isValid() || url.host().isEmpty()
            || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return finish(c, QStringLiteral("hata"), invalid, done);
        if (AIText::trimBlanks(c.model).isEmpty())
            return finish(c, QStringLiteral("hata"), L("Model adı yazılmamış", "No model name"), done);
        // This is checked before the request is built, so a key that may not go to this address is
        // never put in a header. Without a key there is nothing to hold back and the probe goes
        // on.
        if (!key.isEmpty() && !keyMayTravel(url))
            return finish(c, QStringLiteral("hata"), plainKeyRefusal(), done);
        request = serviceRequest(url, m_setup.timeoutMs);
        if (!key.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
        body = QJsonDocument(hello(c.model, 64)).toJson(QJsonDocument::Compact);
    }
    request.setRawHeader("content-type", "application/json");
    // The key goes along a second time, apart from the header, so that the reply handler can strip
    // it from the provider's message.
    send(c, request, &body, key, false, std::move(done));
}

// This probe takes its address and headers from AIServer, not from `c`, which only says where the
// outcome belongs. The null body makes send() use GET, and `true` selects classifyServer().
void Connections::testServer(const AIConnection& c, std::function<void(const AIConnection&)> done)
{
    const std::optional<QUrl> url = AIServer::usageURL(m_setup.ai);
    if (!url)
        return finish(c, QStringLiteral("hata"), L("Sunucu adresi yok", "No server address"), done);
    QNetworkRequest request = serviceRequest(*url, m_setup.serverTimeoutMs);
    for (const auto& [name, value] : AIServer::headers())
        request.setRawHeader(name, value);
    send(c, request, nullptr, {}, true, std::move(done));
}

void Connections::send(const AIConnection& c, const QNetworkRequest& request, const QByteArray* body, const QString& key,
                       bool server, std::function<void(const AIConnection&)> done)
{
    // The id enters the set before changed() is emitted, so listeners already see this probe as
    // running; finish() takes it out again.
    m_testing.insert(c.id);
    emit changed();
    // A throw-away manager per probe: nothing is shared between probes.
    QNetworkAccessManager* manager = Net::makeManager(this);
    QNetworkReply* reply = body ? Net::postOnce(*manager, request, *body) : manager->get(request);
    Net::limit(reply, request.transferTimeout(), kMaxReplyBytes);
    // The handler keeps its own copies of `c`, the key and `done`, as the caller's are gone when
    // the reply arrives. With `this` as context it no longer runs once the store is destroyed. The
    // reply and its manager are deleted later, not at once, because this code runs inside the
    // reply's own signal.
    connect(reply, &QNetworkReply::finished, this, [this, manager, reply, c, key, server, done = std::move(done)] {
        reply->deleteLater();
        manager->deleteLater();
        Outcome outcome;
        // A provider's refusal is still an answer and is classified below; this branch is for
        // probes that got no usable answer.
        if (transportFailed(*reply)) {
            outcome = {QStringLiteral("hata"), L("Ulaşılamadı: \\(reason)", "Unreachable: \\(reason)", {transportText(*reply)})};
        } else {
            const int status = httpStatus(*reply);
            // A body that does not parse leaves `decoded` null, so the outcome then rests on the
            // status number alone.
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
            const QJsonValue decoded = doc.isObject() ? QJsonValue(doc.object())
                                       : doc.isArray() ? QJsonValue(doc.array())
                                                       : QJsonValue();
            // A provider may quote the key back; no part of it reaches the
            // list or a log, so it goes before the message is cut.
            outcome = server ? classifyServer(status, decoded)
                             : classify(status, AIText::withoutKey(errorText(decoded), key));
        }
        finish(c, outcome.status, outcome.detail, done);
    });
}

void Connections::finish(const AIConnection& c, const QString& status, const QString& detail,
                         const std::function<void(const AIConnection&)>& done)
{
    m_testing.remove(c.id);
    // The connection is looked up again by id, because the list may have changed while the probe
    // ran. Just the three result fields are written, so edits made meanwhile survive.
    auto it = std::find_if(m_list.begin(), m_list.end(), [&](const AIConnection& listed) { return listed.id == c.id; });
    if (it == m_list.end()) {
        // save() is not reached on this path, so the change to the set of running probes is
        // announced here.
        emit changed();
        if (done) {
            AIConnection gone = c;
            gone.status = QStringLiteral("hata");
            gone.detail = L("Bu bağlantı listede yok", "This connection is not in the list");
            done(gone);
        }
        return;
    }
    it->status = status;
    it->detail = detail;
    it->checked = now();
    // Copied before save(), which emits changed(): a listener that edits the list could leave `it`
    // dangling, and the log line and `done` still need the result.
    const AIConnection tested = *it;
    save();
    if (log)
        log(QStringLiteral("ai baglanti testi %1: %2 %3").arg(tested.name, status, detail));
    else
        qInfo().noquote() << QStringLiteral("AI connection test %1: %2 %3").arg(tested.name, status, detail);
    if (done)
        done(tested);
}
