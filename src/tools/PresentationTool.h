#pragma once

#include "documents/Photos.h"
#include "documents/Slide.h"
#include "documents/SlideCheck.h"
#include "documents/WebDeck.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class DeskTools;
class Opener;
class ToolFiles;

// The AI's "sunum_olustur": stock photos for the phrases it named, the
// slides built from its descriptions, then an offline web deck in the
// reports folder (only when the user's own words ask for the browser) or a
// PowerPoint file on the Desktop. A PowerPoint deck is laid out once and
// checked first; when text overflows, nothing is written and the model is
// asked once ("KONTROL:") to shorten the slides named and call again with
// "duzelt", which always writes. The answers are Turkish: they go to the AI.
namespace PresentationTool {

inline constexpr int kMaxSlides = 40;
inline constexpr int kMaxBullets = 10;
inline constexpr int kMaxColumn = 6;
inline constexpr int kMaxCaption = 120;
// Pictures of web decks at most this long on their longer side.
inline constexpr int kPictureSide = 1600;

// What one call needs of the program. The files, opener and functions must
// outlive the call (up to the photos' 30 s and the check's 10 s).
struct Context {
    const ToolFiles* files = nullptr; // the Desktop, the belly and the privacy shield
    Opener* opener = nullptr;
    QString reportsFolder;            // where web decks go
    QString home;                     // pictures named by path must lie inside it
    QString lastRequest;              // the user's words, folded
    bool scripted = false;            // the tour or a demo runs: no correction round
    // Opens a PowerPoint file in LibreOffice Impress; empty when it is not installed.
    std::function<bool(const QString& path)> openInImpress;
    std::function<void(const QString& event)> count; // usage statistics
    Slides::ImageData imageData;                     // pictures of web decks
    SlideCheck::Options check;                       // how the fit check runs
};

// The program's own: the desk's files, opener, request words and counters,
// the reports folder, Impress when installed, pictures at 1600 pixels.
Context context(const DeskTools& desk);

// Stock photos for phrases: the found ones, once, on the main thread.
using PhotoFetch = std::function<void(const QStringList& phrases, Photos::Done done)>;
using Done = std::function<void(const QString& answer)>;

// The cover's phrase, then one per slide of the first 40 (empty when none).
QStringList photoPhrases(const QJsonObject& arguments);

// The whole call: photos, then build(). `done` runs once, on the main thread.
void run(const QJsonObject& arguments, const Context& context, const PhotoFetch& photos, Done done);

// Everything after the photos came.
void build(const QJsonObject& arguments, const Photos::Found& photos, const Context& context, Done done);

// The user's words ask for the browser.
bool webWanted(const QString& lastRequest);

// Added to the answer when the fit check could not run: the deck was
// written without knowing whether its texts fit.
inline constexpr char kCheckDidNotRun[] =
    " Slaytlara yazının sığıp sığmadığı denetlenemedi (ölçüm programı çalışmadı); taşan yazı olabilir.";

// The correction request for the check's findings (not empty).
QString correction(const SlideCheck::Findings& findings);

// Opens the Desktop's PowerPoint file: LibreOffice Impress when installed,
// else the default application.
std::function<bool(const QString& path)> impressLauncher();

} // namespace PresentationTool
