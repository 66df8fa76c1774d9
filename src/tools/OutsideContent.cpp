/*
 * Keeps the list of outside text that one engine's conversation holds. A tool call is turned into
 * a short line by brought() and stored by add(), and held() joins these lines with the searches
 * found in the engine's history. The public methods that read or store lines call follow() first,
 * which compares the engine's conversation number with the remembered one and empties both lists
 * when it changed. The lists are mutable so that even the const readers can do this.
 */
#include "tools/OutsideContent.h"

#include "ai/Brain.h"
#include "base/Lang.h"
#include "tools/ToolArgs.h"
#include "tools/ToolNames.h"

#include <QJsonArray>

namespace {

QString argument(const QJsonObject& arguments, const char* key)
{
    return ToolArgs::text(arguments, QLatin1String(key)).value_or(QString()).trimmed();
}

// The searches the service ran for the model: its own tool blocks in the
// model's turns.
QStringList searches(const QJsonArray& history)
{
    // Read afresh from the history on each call, so searches need no clearing of their own. A
    // message whose content is a plain string gives an empty array and is passed over.
    QStringList found;
    for (const QJsonValue& message : history) {
        const QJsonArray content = message.toObject().value(QLatin1String("content")).toArray();
        for (const QJsonValue& value : content) {
            const QJsonObject block = value.toObject();
            if (block.value(QLatin1String("type")).toString() == QLatin1String("server_tool_use"))
                found << L("web araması: ", "web search: ")
                             + block.value(QLatin1String("input")).toObject().value(QLatin1String("query")).toString();
        }
    }
    return found;
}

} // namespace

// Starting from the engine's current number keeps the first follow() from seeing a change. The
// engine is held by reference and must outlive this object.
OutsideContent::OutsideContent(const Brain& engine)
    : m_engine(engine)
    , m_conversation(engine.conversation())
{
}

void OutsideContent::follow() const
{
    if (m_conversation == m_engine.conversation())
        return;
    m_conversation = m_engine.conversation();
    m_held.clear();
    m_pages.clear();
}

void OutsideContent::add(const QString& what)
{
    follow();
    if (!m_held.contains(what))
        m_held << what;
}

void OutsideContent::toolRan(const QString& tool, const QJsonObject& arguments)
{
    const std::optional<QString> line = brought(tool, arguments);
    if (!line)
        return;
    // Must come before the page is stored: add() calls follow(), which would wipe an address
    // appended earlier if the conversation had just changed.
    add(*line);
    if (tool == ToolNames::sayfa_oku && !m_pages.contains(argument(arguments, "url")))
        m_pages << argument(arguments, "url");
}

QStringList OutsideContent::held() const
{
    follow();
    QStringList all = m_held;
    for (const QString& search : searches(m_engine.history()))
        if (!all.contains(search))
            all << search;
    return all;
}

QStringList OutsideContent::pages() const
{
    follow();
    return m_pages;
}

// Built from the call's arguments alone, never from the answer, so the line can be made before the
// tool has run.
std::optional<QString> OutsideContent::brought(const QString& tool, const QJsonObject& arguments)
{
    if (tool == ToolNames::sayfa_oku)
        return L("okunan sayfa: ", "page read: ") + argument(arguments, "url");
    if (tool == ToolNames::dosya_oku)
        return L("okunan dosya: ", "file read: ") + argument(arguments, "yol");
    if (tool == ToolNames::klasoru_listele)
        return L("listelenen klasör: ", "folder listed: ") + argument(arguments, "yol");
    if (tool == ToolNames::dosyalara_bak)
        return L("içine bakılan dosyalar: ", "files looked into: ") + ToolArgs::names(arguments).join(", ");
    if (tool == ToolNames::komut_calistir)
        return L("komut çıktısı: ", "command output: ") + argument(arguments, "komut");
    if (tool == ToolNames::masaustunu_listele)
        return L("Masaüstündeki dosya adları", "the names of the files on the desktop");
    if (tool == ToolNames::karni_listele)
        return L("karındaki dosya adları", "the names of the files in the belly");
    if (tool == ToolNames::disk_tara)
        return L("diskteki klasör adları", "the names of the folders on the disk");
    if (tool == ToolNames::ekrana_bak)
        return L("ekranın görüntüsü", "a picture of the screen");
    return std::nullopt;
}
