/*
 * Sends one drawing request to the service and saves the returned picture on the Desktop. draw
 * checks the arguments and posts on the main thread, read decodes the reply on a pool thread, and
 * save runs back on the main thread. The destination is asked for only at that last step, since a
 * drawing takes long enough for the program to be closing by then. Each path ends in a single call
 * of `done`.
 */
#include "tools/ImageTool.h"

#include "ai/AIServer.h"
#include "ai/ServiceRequest.h"
#include "base/Blanks.h"
#include "base/Lang.h"
#include "documents/Slides.h"
#include "platform/FreeName.h"
#include "platform/MainThread.h"
#include "platform/Net.h"
#include "platform/Opener.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

namespace {

// Base64 of the largest picture, with room for the JSON around it: a reply
// past this is not read at all.
constexpr qint64 kMaxReplyBytes = (ImageTool::kMaxBytes / 3 + 1) * 4 + (1 << 20);

// A missing value and one that is not a string both give an empty text.
QString text(const QJsonObject& arguments, const char* key)
{
    const QJsonValue value = arguments.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// What came back, read off the main thread.
struct Answer {
    int status = 0;
    std::optional<QByteArray> picture;
    std::optional<QString> message;
};

// Runs on a pool thread and touches only its arguments. Any failure returns early with `picture`
// unset, while the status and the service's message are kept for the answer.
Answer read(int status, const QByteArray& body)
{
    Answer answer{status, std::nullopt, std::nullopt};
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const std::optional<QJsonObject> reply = doc.isObject() ? std::optional(doc.object()) : std::nullopt;
    answer.message = AIServer::message(reply);
    if (status != 200 || !reply)
        return answer;
    const QJsonValue image = reply->value(QLatin1String("image"));
    if (!image.isString())
        return answer;
    // Strict decoding: a damaged character fails the whole picture instead of being skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(image.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() > ImageTool::kMaxBytes)
        return answer;
    // Decoded only as a test; the bytes are saved as they came, not encoded again.
    if (QImage::fromData(decoded.decoded).isNull())
        return answer;
    answer.picture = decoded.decoded;
    return answer;
}

// Needs the main thread because of the opener. The name in the answer is taken from the written
// file, as FreeName may have changed the stem.
QString save(const QByteArray& picture, const QString& stem, const ImageTool::Desk& desk)
{
    const Result<QString> written = FreeName::create(desk.folder, stem, QStringLiteral(".png"), picture);
    if (!written)
        return QStringLiteral("Resim kaydedilemedi.");
    const QString name = QFileInfo(written.value()).fileName();
    // Say "opened" only when it was: the AI repeats this to the user.
    if (desk.opener && desk.opener->open(QUrl::fromLocalFile(written.value())))
        return QStringLiteral("Resim çizildi: masaüstünde ") + name + QStringLiteral(", resim görüntüleyicide açıldı.");
    return QStringLiteral("Resim çizildi: masaüstünde ") + name + u'.';
}

} // namespace

void ImageTool::draw(const QJsonObject& arguments, const std::optional<QUrl>& endpoint, Where where,
                     std::function<void(const QString&)> done)
{
    const QString prompt = Blanks::trim(text(arguments, "istek"), u" \t\n\r");
    if (prompt.isEmpty()) {
        // Here `done` runs before draw returns, so a caller must be ready for its answer at once.
        done(QStringLiteral("Resim isteği boş."));
        return;
    }
    const QJsonValue shape = arguments.value(QLatin1String("bicim"));
    // Without a shape the picture is asked for as "yatay"; any other text is passed to the service
    // unchecked.
    const QJsonObject body{{"prompt", prompt}, {"size", shape.isString() ? shape.toString() : QStringLiteral("yatay")}};
    const QString stem = Slides::safeStem(text(arguments, "ad"), L("Nomlet resmi", "Nomlet image"));
    if (!endpoint) {
        // The 0 stands where a status would be, as no request was made.
        onMain([done = std::move(done)] { done(QStringLiteral("Resim şu an çizilemedi (0).")); });
        return;
    }

    QNetworkRequest request = serviceRequest(*endpoint, kTimeoutMs);
    for (const auto& [name, value] : AIServer::headers())
        request.setRawHeader(name, value);
    request.setRawHeader("content-type", "application/json");
    // The manager serves this one request and is deleted with its reply.
    QNetworkAccessManager* manager = Net::makeManager();
    // A drawing is paid for: it is asked once.
    QNetworkReply* reply = Net::postOnce(*manager, request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // The limit works out as (6,666,666 + 1) * 4 + 1,048,576 = 27,715,244 bytes.
    Net::limit(reply, kTimeoutMs, kMaxReplyBytes);
    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [manager, reply, stem, where = std::move(where), done = std::move(done)] {
        // Both are deleted later, not now, because this code still runs inside the reply's own
        // signal.
        reply->deleteLater();
        manager->deleteLater();
        if (transportFailed(*reply)) {
            done(QStringLiteral("Resim çizilemedi: ") + transportText(*reply));
            return;
        }
        const int status = httpStatus(*reply);
        // Read here because the reply belongs to the main thread; the pool thread gets only the
        // plain bytes.
        const QByteArray bytes = reply->readAll();
        // The reply may be a large picture: parsed and decoded off the main thread.
        QThreadPool::globalInstance()->start([status, bytes, stem, where, done] {
            const Answer answer = read(status, bytes);
            onMain([answer, stem, where, done] {
                if (!answer.picture) {
                    // The service's own words come first. Without them the status is shown, so a
                    // 200 whose picture does not decode is reported as (200).
                    done(answer.message.value_or(QStringLiteral("Resim şu an çizilemedi (%1).").arg(answer.status)));
                    return;
                }
                const std::optional<Desk> desk = where ? where() : std::nullopt;
                // With no desk the picture is dropped and `done` gets an empty text, so whoever
                // waits is still released.
                done(desk ? save(*answer.picture, stem, *desk) : QString());
            });
        });
    });
}
