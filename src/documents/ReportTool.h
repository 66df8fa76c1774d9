#pragma once

#include <QJsonObject>
#include <QString>

class ReportPages;

// The AI's "rapor_ac": its title ("baslik") and HTML body ("html") as a report
// page. When the user asked for slides and not for the web, the page is
// refused and the model is pointed at the presentation tool.
namespace ReportTool {

struct Request {
    QString lastRequest;  // the user's words, folded
    bool slideFollowUp = false;
};

// The folded words speak of slides, or of the web or a browser.
bool mentionsSlides(const QString& folded);
bool mentionsWeb(const QString& folded);
bool deckWanted(const Request& request);
// The tool's answer for the model (Turkish): the writer's result, or the refusal.
QString answer(const QJsonObject& arguments, const Request& request, const ReportPages& pages);

} // namespace ReportTool
