#pragma once

#include "documents/Photos.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// The AI's "rapor_ac": its title ("baslik") and HTML body ("html") as a report
// page. When the user asked for slides and not for the web, the page is
// refused and the model is pointed at the presentation tool; otherwise the
// body's "foto:" placeholders get their stock photos with credits (those
// without one are removed) before the page is written.
namespace ReportTool {

struct Request {
    QString lastRequest;  // the user's words, folded
    bool slideFollowUp = false;
};

inline constexpr const char* kDeckRefusal =
    "Kullanıcı sunum istedi; rapor sayfası açmadım. Sunumu sunum_olustur aracıyla oluştur (tur=pptx).";

// The folded words speak of slides, or of the web or a browser.
bool mentionsSlides(const QString& folded);
bool mentionsWeb(const QString& folded);
bool deckWanted(const Request& request);

// Writes the page: its title ("Rapor" when the call gives none) and the body
// with its photos in; gives the tool's answer (Turkish, for the model).
using Write = std::function<QString(const QString& title, const QString& body)>;

// The whole tool. The refusal comes at once; otherwise the photos are looked
// up, `picture` turns each into a data address, and `done` gets the writer's
// answer once, later, on the main thread: at the latest when the photo search
// gives up.
void run(const QJsonObject& arguments, const Request& request, const Photos::Service& service,
         const Photos::DataAddress& picture, Write write, std::function<void(const QString&)> done);

} // namespace ReportTool
