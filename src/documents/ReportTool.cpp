/*
 * Turns a tool call's JSON arguments into a written report page, or answers with a refusal when
 * the user wants slides. That decision comes first, before the arguments are read. After it, title
 * and body pass through the photo search to the writer, whose text is the answer.
 */
#include "documents/ReportTool.h"

#include <QStringList>

namespace {

bool containsAny(const QString& text, const QStringList& words)
{
    for (const QString& word : words)
        if (text.contains(word))
            return true;
    return false;
}

} // namespace

bool ReportTool::mentionsSlides(const QString& folded)
{
    return containsAny(folded, {"sunum", "slayt", "slide", "keynote", "powerpoint", "pptx", "presentation", "deck"});
}

bool ReportTool::mentionsWeb(const QString& folded)
{
    return containsAny(folded, {"web", "tarayici", "browser", "internette", "site"});
}

bool ReportTool::deckWanted(const Request& request)
{
    // A word for the web outweighs both slide signs: "sunumu tarayicida ac" gets a page, even as a
    // follow-up to slides.
    return (request.slideFollowUp || mentionsSlides(request.lastRequest)) && !mentionsWeb(request.lastRequest);
}

void ReportTool::run(const QJsonObject& arguments, const Request& request, const Photos::Service& service,
                     const Photos::DataAddress& picture, Write write, std::function<void(const QString&)> done)
{
    if (deckWanted(request))
        return done(QString::fromUtf8(kDeckRefusal));
    const QJsonValue given = arguments.value(QStringLiteral("baslik"));
    const QString title = given.isString() ? given.toString() : QStringLiteral("Rapor");
    const QString html = arguments.value(QStringLiteral("html")).toString();
    // The callback may run after this function has returned, so it owns copies of what it needs.
    Photos::resolve(service, Photos::queries(html),
                    [title, html, picture, write = std::move(write), done = std::move(done)](const Photos::Found& found) {
                        done(write(title, Photos::embed(html, found, picture)));
                    });
}
