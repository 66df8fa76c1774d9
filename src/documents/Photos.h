#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Free stock photos for the "foto:" placeholders of the AI's HTML and for the
// search phrases of slides: the program's own AI service names up to three
// candidates per phrase, one is picked and downloaded into the photo cache
// ("Fotolar" under the program's cache folder), and each phrase gets its file
// and a credit line. Pictures come only over https from the two stock-photo
// services' hosts; every redirect is checked again before it is followed.
// Every failure is silent: a phrase simply has no photo. Main thread only;
// completions come back there.
namespace Photos {

struct Photo {
    QString file;   // the downloaded picture in the cache
    QString credit; // "Fotoğraf: <by> · <source>" in the interface language
};

// Where the search goes. The caller fills it from the built-in service
// (tools/PhotoSource does); documents sit below the AI engine.
struct Service {
    QString base; // the service's base address; empty when there is none
    QList<QPair<QByteArray, QByteArray>> headers;
    bool ai = false; // the program's AI switch
};

// Clean phrase → photo; phrases without one are absent.
using Found = QHash<QString, Photo>;
using Done = std::function<void(const Found&)>;
// A picture file → "data:<mime>;base64,…", or nothing.
using DataAddress = std::function<std::optional<QString>(const QString& file)>;

inline constexpr int kMaxPhrases = 12;
inline constexpr int kSearchTimeoutMs = 15'000;
inline constexpr int kDownloadTimeoutMs = 20'000;
inline constexpr int kDeadlineMs = 30'000;
inline constexpr qint64 kMaxPictureBytes = 12'000'000;

// Finds one photo per distinct clean phrase (the first 12 of 2 characters or
// more). `done` is called exactly once, always later on the main thread, at
// the latest after 30 s with what was found by then.
void resolve(const Service& service, const QStringList& queries, Done done,
             const QString& orientation = QStringLiteral("landscape"));

// The phrases of every "foto:" placeholder, in order, as written.
QStringList queries(const QString& html);

// Every placeholder img element replaced by a figure of class "nomlet-foto"
// (the picture as a data address, the credit as its caption), or removed when
// its phrase has no photo or `data` gives nothing.
QString embed(const QString& html, const Found& photos, const DataAddress& data);

// The key of a phrase: letters, marks, digits, spaces, ' and - kept, the rest
// as spaces; single-spaced, trimmed, cut to 80 characters, lower-cased.
QString clean(const QString& phrase);

// True for an https address on one of the stock-photo hosts.
bool isAllowed(const QString& address);

// The credit line for a photographer (may be empty) and the reply's source.
QString credit(const QString& by, const QString& source);

// The photo cache folder, created (0700) when missing.
QString cacheDir();
// The cache file of a picture address.
QString cacheFile(const QString& address);

// Tests only: also accept plain http from 127.0.0.1 on `port`. A published
// release build refuses and returns false.
bool allowLoopbackForTests(quint16 port);

} // namespace Photos
