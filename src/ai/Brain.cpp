#include "ai/Brain.h"

#include "ai/AIKeys.h"
#include "ai/AIServer.h"
#include "ai/AIText.h"
#include "ai/ServiceRequest.h"
#include "base/Lang.h"
#include "frame/Timers.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Net.h"
#include "privacy/Privacy.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

#include <atomic>

#ifndef NOMLET_MESSAGES_HOST
#define NOMLET_MESSAGES_HOST ""
#endif

namespace {

constexpr qint64 kHistoryLifeMs = 1800'000;
constexpr int kRetryStepMs = 2500;
constexpr int kMaxAttempt = 2;

Brain::KeyReader& keyReader()
{
    static Brain::KeyReader reader;
    return reader;
}

QString setting(const Defaults& settings, const Setting<QString>& text)
{
    return text.read(settings);
}

QJsonValue cleaned(const QJsonValue& content)
{
    const std::optional<QJsonArray> blocks = Brain::objects(content);
    if (!blocks)
        return content;
    QJsonArray out;
    for (const QJsonValue& value : *blocks) {
        QJsonObject block = value.toObject();
        const QString type = block.value(QLatin1String("type")).toString();
        if (type == QLatin1String("image") || type == QLatin1String("image_url")) {
            out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                   {QStringLiteral("text"), QStringLiteral("(daha önce bakılan bir görsel)")}});
            continue;
        }
        if (Brain::objects(block.value(QLatin1String("content"))))
            block.insert(QStringLiteral("content"), cleaned(block.value(QLatin1String("content"))));
        out.append(block);
    }
    return out;
}

} // namespace

// ---- tools ------------------------------------------------------------------

Brain::Tool::Tool(QString name, QString description, std::function<QString(const QJsonObject&)> run)
    : Tool(std::move(name), std::move(description), {}, {}, std::move(run))
{
}

Brain::Tool::Tool(QString name, QString description, QJsonObject properties, QStringList required,
                  std::function<QString(const QJsonObject&)> run)
    : name(std::move(name))
    , description(std::move(description))
    , properties(std::move(properties))
    , required(std::move(required))
    , start([run = std::move(run)](const QJsonObject& arguments, const Reply& reply) {
        reply(Output{run(arguments), {}});
    })
{
}

Brain::Tool Brain::Tool::looking(QString name, QString description, QJsonObject properties, QStringList required,
                                 std::function<Output(const QJsonObject&)> look)
{
    return slow(std::move(name), std::move(description), std::move(properties), std::move(required),
                [look = std::move(look)](const QJsonObject& arguments, const Reply& reply) {
                    reply(look(arguments));
                });
}

Brain::Tool Brain::Tool::slow(QString name, QString description, QJsonObject properties, QStringList required,
                              std::function<void(const QJsonObject&, Reply)> work)
{
    Tool tool;
    tool.name = std::move(name);
    tool.description = std::move(description);
    tool.properties = std::move(properties);
    tool.required = std::move(required);
    tool.start = std::move(work);
    return tool;
}

std::optional<QJsonArray> Brain::objects(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray list = value.toArray();
    for (const QJsonValue& item : list)
        if (!item.isObject())
            return std::nullopt;
    return list;
}

QJsonObject Brain::schema(const Tool& tool)
{
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), tool.properties},
            {QStringLiteral("required"), QJsonArray::fromStringList(tool.required)}};
}

// ---- the active connection ---------------------------------------------------

QString Brain::rawValue(Provider provider)
{
    switch (provider) {
    case Provider::compatible:
        return QStringLiteral("uyumlu");
    case Provider::zumbak:
        return QStringLiteral("zumbak");
    case Provider::claude:
        break;
    }
    return QStringLiteral("claude");
}

QString Brain::Failure::description() const
{
    switch (kind) {
    case Kind::network:
        return L("Bağlantı kurulamadı: \\(text)", "Couldn't connect: \\(text)", {text});
    case Kind::noKey:
        return L("Yapay zekâ ayarları eksik.", "AI settings are incomplete.");
    case Kind::api:
        break;
    }
    return text;
}

void Brain::setKeyReader(KeyReader reader)
{
    keyReader() = std::move(reader);
}

std::optional<QString> Brain::key(const QString& account)
{
    const KeyReader& reader = keyReader();
    std::optional<QString> found = reader ? reader(account) : std::nullopt;
    if (found && found->isEmpty())
        return std::nullopt;
    return found;
}

Brain::Provider Brain::provider(const Defaults& settings)
{
    const QString raw = setting(settings, AIKeys::provider);
    if (raw == QLatin1String("zumbak"))
        return Provider::zumbak;
    if (raw == QLatin1String("uyumlu"))
        return Provider::compatible;
    return Provider::claude;
}

QString Brain::claudeModel(const Defaults& settings)
{
    const QString model = AIText::trimBlanks(setting(settings, AIKeys::claudeModel));
    return model.isEmpty() ? QStringLiteral("claude-haiku-5-5") : model;
}

QString Brain::baseURL(const Defaults& settings)
{
    return AIText::trimBlanks(setting(settings, AIKeys::address));
}

QString Brain::otherModel(const Defaults& settings)
{
    return AIText::trimBlanks(setting(settings, AIKeys::model));
}

QString Brain::keyAccount(const Defaults& settings)
{
    return keyAccount(settings, provider(settings));
}

QString Brain::keyAccount(const Defaults& settings, Provider kind)
{
    if (const std::optional<QString> account = AIKeys::keyAccount.find(settings))
        return *account;
    return QLatin1String(kind == Provider::claude ? AIKeys::claudeAccount : AIKeys::otherAccount);
}

QString Brain::workspace(const Defaults& settings)
{
    return setting(settings, AIKeys::workspace).trimmed();
}

bool Brain::isReady(const Defaults& settings, bool ai)
{
    if (!ai)
        return false;
    switch (provider(settings)) {
    case Provider::compatible:
        return !baseURL(settings).isEmpty() && !otherModel(settings).isEmpty();
    case Provider::zumbak:
        return AIServer::available();
    case Provider::claude:
        break;
    }
    return key(keyAccount(settings)).has_value();
}

bool Brain::hasWebSearch(const Defaults& settings)
{
    return provider(settings) != Provider::compatible && !searchDisabled;
}

QUrl Brain::defaultMessagesEndpoint()
{
    return QUrl(QStringLiteral(NOMLET_MESSAGES_HOST) + QStringLiteral("/v1/messages"), QUrl::StrictMode);
}

// ---- the engine --------------------------------------------------------------

Brain::Brain(Privacy& shield, Defaults& settings, Setup setup, QObject* parent)
    : QObject(parent)
    , m_shield(shield)
    , m_settings(settings)
    , m_setup(std::move(setup))
{
    if (m_setup.messagesEndpoint.isEmpty())
        m_setup.messagesEndpoint = defaultMessagesEndpoint();
    m_manager = Net::makeManager(this);
}

// A pending completion is dropped without being called; replies still under
// way end here, while the engine is whole, and are dropped as stale.
Brain::~Brain()
{
    ++m_runID;
    delete m_manager;
}

qint64 Brain::now() const
{
    return m_setup.nowMs ? m_setup.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

Timers& Brain::timers()
{
    if (m_setup.timers)
        return *m_setup.timers;
    if (!m_ownTimers)
        m_ownTimers = std::make_unique<QtTimers>();
    return *m_ownTimers;
}

void Brain::emitLog(const QString& line) const
{
    if (!log)
        return;
    // A service may quote the key back in its error; the log never holds it.
    log(AIText::withoutKey(line, key(keyAccount(m_settings, m_questionProvider)).value_or(QString())));
}

void Brain::ask(const QString& text, const QString& system, const QList<Image>& images, Completion completion)
{
    if (!ready()) {
        completion(Answer{{}, Failure::noKey()});
        return;
    }
    // A question left running would never hear back.
    cancel();

    const Provider kind = provider(m_settings);
    // The format is fixed for the whole question: its history must never
    // reach the other format.
    m_questionProvider = kind;
    if (now() - m_lastAsk > kHistoryLifeMs)
        startOver();
    m_lastAsk = now();
    if (!m_historyProvider || *m_historyProvider != kind) {
        startOver();
        m_historyProvider = kind;
    }

    QJsonObject message{{QStringLiteral("role"), QStringLiteral("user")}};
    if (images.isEmpty()) {
        message.insert(QStringLiteral("content"), text);
    } else {
        QJsonArray content;
        for (const Image& image : images)
            content.append(pictureBlock(kind, image));
        content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}});
        message.insert(QStringLiteral("content"), content);
    }
    m_history.append(message);
    emitLog(QStringLiteral("SORU [%1]: %2 [ekli gorsel: %3]").arg(rawValue(kind), text).arg(images.size()));

    ++m_runID;
    m_pending = [this, completion = std::move(completion)](const Answer& answer) {
        m_pending = nullptr;
        dropOldImages();
        completion(answer);
    };
    // Steps hold their own copy: the one in m_pending goes when it is called.
    step(system, 0, Completion(m_pending));
}

QJsonObject Brain::pictureBlock(Provider kind, const Image& image)
{
    if (kind == Provider::compatible)
        return {{QStringLiteral("type"), QStringLiteral("image_url")},
                {QStringLiteral("image_url"),
                 QJsonObject{{QStringLiteral("url"),
                              QStringLiteral("data:") + image.mime + QStringLiteral(";base64,") + image.base64}}}};
    return {{QStringLiteral("type"), QStringLiteral("image")},
            {QStringLiteral("source"), QJsonObject{{QStringLiteral("type"), QStringLiteral("base64")},
                                                   {QStringLiteral("media_type"), image.mime},
                                                   {QStringLiteral("data"), image.base64}}}};
}

void Brain::cancel()
{
    if (!m_pending)
        return;
    ++m_runID;
    startOver();
    emitLog(QStringLiteral("DURDURULDU"));
    const Completion pending = m_pending;
    pending(Answer{{}, Failure::api(L("Durdurdum.", "Stopped."))});
}

void Brain::startOver()
{
    m_history = {};
    ++m_conversation;
}

void Brain::reset()
{
    if (m_pending)
        cancel();
    startOver();
}

void Brain::step(const QString& system, int round, const Completion& completion)
{
    if (m_questionProvider == Provider::compatible)
        stepCompatible(system, round, completion);
    else
        stepClaude(system, round, completion);
}

void Brain::fail(const Failure& failure, const Completion& completion)
{
    // The user never sees any part of a key a service quoted back.
    Failure shown = failure;
    shown.text = AIText::withoutKey(failure.text, key(keyAccount(m_settings, m_questionProvider)).value_or(QString()));
    emitLog(QStringLiteral("HATA: ") + shown.description());
    startOver();
    completion(Answer{{}, shown});
}

void Brain::finish(const QString& answer, const Completion& completion)
{
    emitLog(QStringLiteral("CEVAP: ") + AIText::logLine(answer, 400));
    completion(Answer{answer.trimmed(), std::nullopt});
}

QString Brain::withNote(const QString& text)
{
    const QString note = L("Adım sınırıma geldim. Devam etmemi istersen \"devam\" yaz.",
                           "I hit my step limit. Say \"continue\" and I'll keep going.");
    return text.isEmpty() ? note : text + QStringLiteral("\n\n") + note;
}

void Brain::dropOldImages()
{
    for (qsizetype i = 0; i < m_history.size(); ++i) {
        QJsonObject message = m_history.at(i).toObject();
        if (!objects(message.value(QLatin1String("content"))))
            continue;
        message.insert(QStringLiteral("content"), cleaned(message.value(QLatin1String("content"))));
        m_history.replace(i, message);
    }
}

// ---- tool calls --------------------------------------------------------------

void Brain::run(const Call& call, std::function<void(const Output&)> done)
{
    if (onActivity)
        onActivity(call.name);
    const QString arguments = QString::fromUtf8(QJsonDocument(call.input).toJson(QJsonDocument::Compact));
    const quint64 id = m_runID;

    auto deliver = guarded(this, [this, id, name = call.name, arguments, done = std::move(done)](const Output& output) {
        if (m_runID != id)
            return;
        Output filtered = m_shield.filter(output);
        if (filtered.text.isEmpty())
            filtered.text = filtered.images.isEmpty() ? QStringLiteral("Tamam.") : QStringLiteral("Görseller eklendi.");
        emitLog(QStringLiteral("ARAC %1 %2 -> %3 [gorsel: %4]")
                    .arg(name, AIText::prefix(arguments, 300), AIText::logLine(filtered.text, 300))
                    .arg(filtered.images.size()));
        done(filtered);
    });
    // Always through the main loop, also from the main thread; a second
    // reply of the same call is ignored.
    auto replied = std::make_shared<std::atomic_bool>(false);
    const Reply reply = [deliver, replied](const Output& output) {
        if (replied->exchange(true))
            return;
        onMain([deliver, output] { deliver(output); });
    };

    for (const Tool& tool : tools) {
        if (tool.name == call.name) {
            tool.start(call.input, reply);
            return;
        }
    }
    reply(Output{QStringLiteral("Bilinmeyen araç: ") + call.name, {}});
}

void Brain::runAll(QList<Call> calls, int from, Collected collected, std::function<void(const Collected&)> done)
{
    if (from >= calls.size()) {
        done(collected);
        return;
    }
    const Call call = calls.at(from);
    run(call, [this, calls = std::move(calls), from, collected = std::move(collected), done = std::move(done),
               id = call.id](const Output& output) mutable {
        collected.append({id, output});
        runAll(std::move(calls), from + 1, std::move(collected), std::move(done));
    });
}

// ---- posting -------------------------------------------------------------------

void Brain::post(const QUrl& url, const Headers& headers, const QJsonObject& body, const Completion& completion,
                 std::function<bool(const QString&)> recover, int attempt,
                 std::function<void(const QJsonObject&)> then)
{
    send(url, headers, QJsonDocument(body).toJson(QJsonDocument::Compact), completion, std::move(recover), attempt,
         std::move(then));
}

void Brain::send(const QUrl& url, const Headers& headers, const QByteArray& body, const Completion& completion,
                 std::function<bool(const QString&)> recover, int attempt,
                 std::function<void(const QJsonObject&)> then)
{
    QNetworkRequest request = serviceRequest(url, m_setup.timeoutMs);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // Sent once per try: the tries are counted here, not by Qt.
    QNetworkReply* reply = Net::postOnce(*m_manager, request, body);
    Net::limit(reply, m_setup.timeoutMs, m_setup.maxAnswerBytes);
    const quint64 id = m_runID;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, id, url, headers, body, completion, recover, attempt, then] {
                reply->deleteLater();
                if (m_runID != id)
                    return;
                const int status = httpStatus(*reply);
                const Net::Ending ending = Net::ending(*reply);
                const bool lost = ending == Net::Ending::connectionLost;
                if ((status == 429 || (status >= 500 && status <= 599) || lost) && attempt < kMaxAttempt) {
                    emitLog(QStringLiteral("GECICI HATA %1, tekrar deneniyor").arg(lost ? 0 : status));
                    timers().schedule(QStringLiteral("ai.retry"), (attempt + 1) * kRetryStepMs, 0, this,
                                      [this, id, url, headers, body, completion, recover, attempt, then] {
                                          if (m_runID == id)
                                              send(url, headers, body, completion, recover, attempt + 1, then);
                                      });
                    return;
                }
                if (ending == Net::Ending::tooLarge)
                    return fail(Failure::api(tooLargeText()), completion);
                if (ending != Net::Ending::answered)
                    return fail(Failure::network(transportText(*reply)), completion);

                const QByteArray bytes = reply->readAll();
                const QString notAnswering =
                    L("Yapay zekâ servisi şu an cevap vermiyor (\\(status)). Birazdan tekrar dener misin?",
                      "The AI service isn't answering right now (\\(status)). Try again in a moment?",
                      {QString::number(status)});
                QJsonParseError parseError;
                const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
                if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
                    QStringDecoder decoder(QStringDecoder::Utf8);
                    QString head = decoder.decode(bytes.left(200));
                    if (decoder.hasError())
                        head.clear();
                    emitLog(QStringLiteral("OKUNAMAYAN CEVAP %1: %2").arg(status).arg(head));
                    return fail(Failure::api(notAnswering), completion);
                }
                const QJsonObject object = doc.object();
                if (object.contains(QLatin1String("error"))) {
                    const QJsonValue value = object.value(QLatin1String("error"));
                    const QJsonValue message = value.toObject().value(QLatin1String("message"));
                    const QString text = message.isString() ? message.toString()
                                         : value.isString() ? value.toString()
                                                            : L("Bilinmeyen hata.", "Unknown error.");
                    if (recover && recover(text))
                        return;
                    return fail(Failure::api(text), completion);
                }
                // A refusal without the usual error member still is one.
                if (status >= 400 && !object.contains(QLatin1String("content"))
                    && !object.contains(QLatin1String("choices"))) {
                    const QString message = object.value(QLatin1String("message")).toString().trimmed();
                    return fail(Failure::api(message.isEmpty() ? notAnswering : message), completion);
                }
                then(object);
            });
}
