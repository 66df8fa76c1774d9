#include "documents/ReportTool.h"

#include "documents/ReportPages.h"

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
    return (request.slideFollowUp || mentionsSlides(request.lastRequest)) && !mentionsWeb(request.lastRequest);
}

QString ReportTool::answer(const QJsonObject& arguments, const Request& request, const ReportPages& pages)
{
    if (deckWanted(request))
        return QStringLiteral("Kullanıcı sunum istedi; rapor sayfası açmadım. Sunumu sunum_olustur aracıyla oluştur "
                              "(tur=pptx).");
    const QJsonValue title = arguments.value(QStringLiteral("baslik"));
    const QString html = arguments.value(QStringLiteral("html")).toString();
    // Stock photos ("foto:") are not fetched in this version: the page's
    // policy keeps such placeholders from loading anything.
    return pages.open(title.isString() ? title.toString() : QStringLiteral("Rapor"), html);
}
