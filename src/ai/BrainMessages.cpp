// One step in the Messages format, for a Claude key and for the built-in
// service.

#include "ai/AIServer.h"
#include "ai/Brain.h"
#include "base/Lang.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Put on the last tool, the system block and the last message block, so that the service can reuse
// the unchanged beginning of the request in the next step.
const QJsonObject kCacheMark{{QStringLiteral("type"), QStringLiteral("ephemeral")}};

// Header names ignore case, so an entry such as "Content-Type" is removed before "content-type" is
// added, and the name goes out with a single value.
void setHeader(QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name, const QByteArray& value)
{
    headers.removeIf([&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

QJsonObject textBlock(const QString& text)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

} // namespace

// Works on its own copy, so the marks never enter m_history. Stored there, they would pile up with
// each step instead of sitting on the newest message alone.
QJsonArray Brain::markLast(QJsonArray messages)
{
    if (messages.isEmpty())
        return messages;
    QJsonObject last = messages.last().toObject();
    QJsonValue content = last.value(QLatin1String("content"));
    // A plain string has nowhere to carry a mark, so "hi" first becomes a list with one text block
    // that says "hi".
    if (content.isString())
        content = QJsonArray{textBlock(content.toString())};
    QJsonArray blocks = content.toArray();
    // With no block to mark, the messages go back as they came, including a string that was just
    // turned into blocks, since only the local value changed.
    if (!content.isArray() || blocks.isEmpty() || !blocks.last().isObject())
        return messages;
    // Qt hands out JSON values as copies, so the changed block has to be written back level by
    // level: into the blocks, the message and then the list.
    QJsonObject block = blocks.last().toObject();
    block.insert(QStringLiteral("cache_control"), kCacheMark);
    blocks.replace(blocks.size() - 1, block);
    last.insert(QStringLiteral("content"), blocks);
    messages.replace(messages.size() - 1, last);
    return messages;
}

// Serves two providers that share body and reply handling and differ in address, key and headers.
// Each call sends one request; the handler below ends the question or goes on with the next round.
void Brain::stepClaude(const QString& system, int round, const Completion& completion)
{
    const Provider kind = m_questionProvider;
    std::optional<QUrl> url;
    QString apiKey;
    if (kind == Provider::zumbak) {
        url = AIServer::messagesURL(m_setup.ai);
    } else {
        // Unlike the compatible step, which goes on without a key, this one ends the question when
        // none is stored.
        const std::optional<QString> stored = key(keyAccount(m_settings, m_questionProvider));
        if (!stored)
            return fail(Failure::noKey(), completion);
        apiKey = *stored;
        url = m_setup.messagesEndpoint;
    }
    if (!url || !url->isValid())
        return fail(Failure::api(L("Zumbak AI sunucu adresi geçersiz.", "Zumbak AI server address is invalid.")),
                    completion);

    QJsonArray toolList;
    for (const Tool& tool : tools)
        toolList.append(QJsonObject{{QStringLiteral("name"), tool.name},
                                    {QStringLiteral("description"), tool.description},
                                    {QStringLiteral("input_schema"), schema(tool)}});
    // The mark goes on the last of our own tools before the web search is added. The marked part
    // therefore stays the same whether or not the search is offered.
    if (!toolList.isEmpty()) {
        QJsonObject last = toolList.last().toObject();
        last.insert(QStringLiteral("cache_control"), kCacheMark);
        toolList.replace(toolList.size() - 1, last);
    }
    // Kept as a value because the shared flag may change while the request is under way, and
    // recover must know what this request really offered.
    const bool withSearch = !searchDisabled;
    if (withSearch)
        toolList.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("web_search_20250305")},
                                    {QStringLiteral("name"), QString::fromLatin1(kWebSearch)},
                                    {QStringLiteral("max_uses"), 2}});

    // Sent as a block and not as a plain string because only a block can carry the cache mark.
    QJsonObject systemBlock = textBlock(system);
    systemBlock.insert(QStringLiteral("cache_control"), kCacheMark);
    const QJsonObject body{{QStringLiteral("model"), claudeModel(m_settings)},
                           {QStringLiteral("max_tokens"), 16000},
                           {QStringLiteral("system"), QJsonArray{systemBlock}},
                           {QStringLiteral("messages"), markLast(m_history)},
                           {QStringLiteral("tools"), toolList}};

    Headers headers;
    if (kind == Provider::zumbak) {
        // The service's own headers come first; setHeader then replaces any value they already
        // hold for these two names.
        headers = AIServer::headers();
        setHeader(headers, "content-type", "application/json");
        setHeader(headers, "x-nomlet-feature", feature.toUtf8());
    } else {
        headers = {{"x-api-key", apiKey.toUtf8()},
                   {"anthropic-version", "2023-06-01"},
                   {"content-type", "application/json"}};
        if (const QString space = workspace(m_settings); !space.isEmpty())
            headers.append({"anthropic-workspace-id", space.toUtf8()});
    }

    // A service that refuses the web search is asked again without it; the
    // refused request costs no step.
    auto recover = [this, withSearch, system, round, completion](const QString& error) {
        // Lowercased so that both spellings below match whatever case the error uses.
        const QString lower = error.toLower();
        // A request that went out without the search is not handled here, which also keeps the
        // repeat from looping: the second attempt has withSearch false and its error is left to
        // the caller.
        if (!withSearch || !(lower.contains(QLatin1String(kWebSearch)) || lower.contains(QLatin1String("web search"))))
            return false;
        // Must be set before stepClaude runs again, since that call reads the flag to decide
        // whether to offer the search.
        searchDisabled = true;
        emitLog(QStringLiteral("web aramasi kapali, onsuz deneniyor: ") + error);
        stepClaude(system, round, completion);
        return true;
    };

    post(*url, headers, body, completion, recover, 0, [this, system, round, completion](const QJsonObject& reply) {
        // Content that is not a list of objects counts as empty: nothing is stored, no tool runs
        // and the question finishes with an empty text. Otherwise the blocks are stored whole, and
        // searchResults() later reads the search blocks among them.
        const QJsonArray content = objects(reply.value(QLatin1String("content"))).value_or(QJsonArray());
        const QString stop = reply.value(QLatin1String("stop_reason")).toString();
        // The Messages API refuses an assistant turn without content: an
        // empty reply is answered, never sent back.
        if (!content.isEmpty())
            m_history.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                         {QStringLiteral("content"), content}});

        QList<Call> calls;
        QStringList openIDs;
        QString text;
        for (const QJsonValue& value : content) {
            const QJsonObject block = value.toObject();
            const QString type = block.value(QLatin1String("type")).toString();
            if (type == QLatin1String("tool_use")) {
                calls.append({block.value(QLatin1String("id")).toString(), block.value(QLatin1String("name")).toString(),
                              block.value(QLatin1String("input")).toObject()});
                // A result can only be tied to a call by its id, so a call without a string id
                // gets no skipped answer below.
                if (block.value(QLatin1String("id")).isString())
                    openIDs << block.value(QLatin1String("id")).toString();
            } else if (type == QLatin1String("text") && block.value(QLatin1String("text")).isString()) {
                // Text blocks are joined with nothing between them, so "The sky " and "is blue."
                // read as one sentence.
                text += block.value(QLatin1String("text")).toString();
            }
        }

        const bool belowLimit = round < maxRounds;
        // A tool_use stop with no tool_use block has nothing to answer: the
        // turn ends there.
        if (stop == QLatin1String("tool_use") && belowLimit && !calls.isEmpty()) {
            runAll(calls, 0, {}, [this, system, round, completion](const Collected& results) {
                QJsonArray blocks;
                // All results of a turn go back in a single user message, one tool_result for each
                // call. Pictures sit inside their own result here, where the compatible format
                // needs a separate message.
                for (const auto& [id, output] : results) {
                    QJsonArray inner{textBlock(output.text)};
                    for (const Image& image : output.images)
                        inner.append(pictureBlock(Provider::claude, image));
                    blocks.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                                              {QStringLiteral("tool_use_id"), id},
                                              {QStringLiteral("content"), inner}});
                }
                m_history.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                             {QStringLiteral("content"), blocks}});
                step(system, round + 1, completion);
            });
            return;
        }
        // The service paused its own work in mid-turn. The partial reply is already in the
        // history, so sending that again lets it carry on; the pause uses up a round, which bounds
        // how often this can repeat.
        if (stop == QLatin1String("pause_turn") && belowLimit) {
            step(system, round + 1, completion);
            return;
        }

        // Calls left open get their answer so that the conversation stays
        // well formed for the next question.
        if (!openIDs.isEmpty()) {
            // Reached with open calls when the limit is hit, or when the reply stopped for another
            // reason, such as max_tokens, after a tool_use block.
            QJsonArray skipped;
            for (const QString& id : openIDs)
                skipped.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                                           {QStringLiteral("tool_use_id"), id},
                                           {QStringLiteral("content"), QStringLiteral("Atlandı (adım sınırı).")}});
            m_history.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                         {QStringLiteral("content"), skipped}});
            // The skipped results are a user message, so an assistant turn closes the exchange
            // before the next question adds another user message.
            m_history.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                         {QStringLiteral("content"), QJsonArray{textBlock(QStringLiteral("(Burada durdum.)"))}}});
        }
        // A tool_use stop in round 25 gets the note, and so does a reply that ran into max_tokens
        // in any round; a normal end returns the text as it is.
        const bool cutShort = (stop == QLatin1String("tool_use") && !belowLimit) || stop == QLatin1String("max_tokens");
        finish(cutShort ? withNote(text) : text, completion);
    });
}

// Reads the addresses out of the stored turns at each call, so they vanish when the history is
// cleared. They come in conversation order, and an address found twice is listed twice.
QStringList Brain::searchResults() const
{
    QStringList addresses;
    for (const QJsonValue& message : m_history)
        for (const QJsonValue& block : objects(message.toObject().value(QLatin1String("content"))).value_or(QJsonArray())) {
            if (block.toObject().value(QLatin1String("type")) != QLatin1String("web_search_tool_result"))
                continue;
            // A failed search carries an error object here instead of a list; objects() then gives
            // nothing and the block adds no address.
            const QJsonValue results = block.toObject().value(QLatin1String("content"));
            for (const QJsonValue& result : objects(results).value_or(QJsonArray()))
                if (result.toObject().value(QLatin1String("type")) == QLatin1String("web_search_result")
                    && result.toObject().value(QLatin1String("url")).isString())
                    addresses << result.toObject().value(QLatin1String("url")).toString();
        }
    return addresses;
}
