// One step in the chat-completions format that hosted and local compatible
// services speak.

#include "ai/Brain.h"
#include "ai/ServiceRequest.h"
#include "base/Lang.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Content is any JSON value, so the same helper serves a plain string and the list of text and
// picture parts that follows the tool messages.
QJsonObject message(const QString& role, const QJsonValue& content)
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

// The id ties the result to the call that asked for it, so it has to be the one the model sent,
// unchanged.
QJsonObject toolMessage(const QString& id, const QString& text)
{
    return {{QStringLiteral("role"), QStringLiteral("tool")},
            {QStringLiteral("tool_call_id"), id},
            {QStringLiteral("content"), text}};
}

// The model's arguments arrive as JSON text; anything but an object in it
// gives no arguments.
QJsonObject arguments(const QJsonValue& value)
{
    // A value that is not a string is read as "{}", so arguments sent as a bare object instead of
    // text are dropped too. Broken JSON and a list such as "[1,2]" parse to something other than
    // an object and end the same way; the tool still runs, with no arguments.
    const QJsonDocument doc = QJsonDocument::fromJson(value.isString() ? value.toString().toUtf8() : "{}");
    return doc.isObject() ? doc.object() : QJsonObject();
}

} // namespace

// Builds one request from the settings and m_history and returns at once. The reply handler then
// either ends the question or runs the tools, adds their results to m_history and starts the next
// round through step().
void Brain::stepCompatible(const QString& system, int round, const Completion& completion)
{
    const QString base = baseURL(m_settings);
    const QUrl url(base + (base.endsWith(u'/') ? QStringLiteral("chat/completions") : QStringLiteral("/chat/completions")),
                   QUrl::StrictMode);
    // An address typed without its scheme, such as "myserver/v1", still parses as a valid relative
    // URL, so the host and scheme are checked as well.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return fail(Failure::api(L("Yapay zekâ adresi geçersiz.", "The AI address is invalid.")), completion);

    Headers headers{{"content-type", "application/json"}};
    // A local server needs no key.
    if (const std::optional<QString> stored = key(keyAccount(m_settings, m_questionProvider))) {
        // Checked before the header is added: a refused key ends the question here, and the
        // request is not sent without it either.
        if (!keyMayTravel(url))
            return fail(Failure::api(plainKeyRefusal()), completion);
        headers.append({"Authorization", "Bearer " + stored->toUtf8()});
    }

    QJsonArray toolList;
    for (const Tool& tool : tools)
        toolList.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                                    {QStringLiteral("function"),
                                     QJsonObject{{QStringLiteral("name"), tool.name},
                                                 {QStringLiteral("description"), tool.description},
                                                 {QStringLiteral("parameters"), schema(tool)}}}});
    // The system prompt is not kept in m_history, so it is put in front again at each step. The
    // stored messages are already in this format and go out as they are.
    QJsonArray messages{message(QStringLiteral("system"), system)};
    for (const QJsonValue& stored : std::as_const(m_history))
        messages.append(stored);
    const QJsonObject body{{QStringLiteral("model"), otherModel(m_settings)},
                           {QStringLiteral("messages"), messages},
                           {QStringLiteral("tools"), toolList}};

    // The handler runs after this method has returned, so it holds its own copies of the system
    // text and the completion.
    post(url, headers, body, completion, {}, 0, [this, system, round, completion](const QJsonObject& reply) {
        const std::optional<QJsonArray> choices = objects(reply.value(QLatin1String("choices")));
        // Only the first choice is used. A missing list, an empty one or a choice without a
        // message all end as an empty object, so the one check below covers them.
        const QJsonObject reply0 = choices && !choices->isEmpty() ? choices->first().toObject() : QJsonObject();
        const QJsonObject said = reply0.value(QLatin1String("message")).toObject();
        if (said.isEmpty())
            return fail(Failure::api(L("Cevapta mesaj yok.", "The reply had no message.")), completion);

        const QString content = said.value(QLatin1String("content")).toString();
        const QJsonArray toolCalls = objects(said.value(QLatin1String("tool_calls"))).value_or(QJsonArray());
        // The stored turn is rebuilt from the role, text and tool calls alone; other fields of the
        // reply are not sent back. It must enter the history before the tool messages that answer
        // it.
        QJsonObject assistant = message(QStringLiteral("assistant"), content);
        if (!toolCalls.isEmpty())
            assistant.insert(QStringLiteral("tool_calls"), toolCalls);
        m_history.append(assistant);

        QList<Call> calls;
        for (const QJsonValue& value : toolCalls) {
            const QJsonObject call = value.toObject();
            const QJsonObject function = call.value(QLatin1String("function")).toObject();
            calls.append({call.value(QLatin1String("id")).toString(), function.value(QLatin1String("name")).toString(),
                          arguments(function.value(QLatin1String("arguments")))});
        }
        if (calls.isEmpty())
            return finish(content, completion);

        // With a limit of 25, calls asked for in round 24 still run and lead to round 25; calls
        // asked for in round 25 are skipped.
        if (round >= maxRounds) {
            // Every call needs its tool message before the next user message,
            // or the next question would be refused.
            for (const Call& call : std::as_const(calls))
                m_history.append(toolMessage(call.id, QStringLiteral("Atlandı (adım sınırı).")));
            m_history.append(message(QStringLiteral("assistant"), QStringLiteral("(Burada durdum.)")));
            return finish(withNote(content), completion);
        }

        runAll(calls, 0, {}, [this, system, round, completion](const Collected& results) {
            QJsonArray pictures;
            for (const auto& [id, output] : results) {
                m_history.append(toolMessage(id, output.text));
                for (const Image& image : output.images)
                    pictures.append(pictureBlock(Provider::compatible, image));
            }
            // Tool messages carry text only: the pictures follow in one user message.
            if (!pictures.isEmpty()) {
                // The text part tells the model that the pictures came from its tools and not from
                // the user.
                pictures.prepend(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                             {QStringLiteral("text"), QStringLiteral("Aracın döndürdüğü görseller:")}});
                m_history.append(message(QStringLiteral("user"), pictures));
            }
            // Comes last because the next request is built from m_history, which by now must hold
            // every result.
            step(system, round + 1, completion);
        });
    });
}
