/*
 * Turns the crash reports found in a folder into one short text digest and sends it, either at
 * once or after asking. The launch check runs newDigest, which picks reports modified since a date
 * kept in the settings, reads the last one by name and passes it to summarize. The digest then
 * goes to the caller's send function directly if the user chose that earlier, and otherwise
 * through a delayed question. Building the record and posting it to the feedback address are
 * separate steps, so the check itself does not touch the network except through the given
 * function.
 */
#include "onboarding/CrashReporter.h"

#include "ai/AIServer.h"
#include "base/Lang.h"
#include "daily/Routine.h"
#include "frame/Timers.h"
#include "frame/Updater.h"
#include "platform/Defaults.h"
#include "platform/Json.h"
#include "platform/MachineInfo.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RegularFile.h"
#include "privacy/Privacy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>

#include <unistd.h>

namespace {

// A value of any JSON type as plain text: a string as it is, a number in
// decimal.
QString plain(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // A whole number is printed without a fraction or exponent, so 11.0 gives "11"; others get
        // 17 significant digits, enough to read back the same double.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined: break;
    }
    // A missing value becomes empty text, so callers that want a visible mark test for it first,
    // as orAsk does.
    return QString();
}

// Only a missing key gives "?"; a key that holds JSON null gives "null".
QString orAsk(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isUndefined() ? QStringLiteral("?") : plain(value);
}

// Text that does not parse and JSON whose top level is an array both give nothing, so the caller
// needs just one test.
std::optional<QJsonObject> objectOf(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Builds one stack line. Position 0 in image "app" with imageOffset 4096 and no symbol gives "  0
// app  0x1000"; with symbol "main" and symbolLocation 12 it gives "  0  app  main + 12".
QString frameLine(int position, const QJsonObject& frame, const QJsonArray& images)
{
    QString image = QStringLiteral("?");
    const std::optional<qint64> index = jsonInteger(frame.value(QLatin1String("imageIndex")));
    // The index comes from the report, so it is checked against the image list before use; a bad
    // one leaves the image as "?".
    if (index && *index >= 0 && *index < images.size()) {
        const QJsonValue name = images.at(*index).toObject().value(QLatin1String("name"));
        if (name.isString())
            image = name.toString();
    }
    QString symbol;
    const QJsonValue named = frame.value(QLatin1String("symbol"));
    if (named.isString()) {
        symbol = named.toString();
    } else {
        symbol = QStringLiteral("0x") +
                 QString::number(jsonInteger(frame.value(QLatin1String("imageOffset"))).value_or(0), 16);
    }
    // Image and symbol are filled in by a single arg call, so a "%3" inside an image name stays as
    // text instead of being taken for a placeholder.
    QString line = QStringLiteral("  %1  %2  %3").arg(position).arg(image, symbol);
    const QJsonValue location = frame.value(QLatin1String("symbolLocation"));
    if (!location.isUndefined())
        line += QStringLiteral(" + ") + plain(location);
    return line;
}

QStringList digestLines(const QJsonObject& header, const QJsonObject& body)
{
    QStringList lines;
    lines << QStringLiteral("Sürüm: %1 (%2)  Sistem: %3")
                 .arg(orAsk(header, "app_version"), orAsk(header, "build_version"), orAsk(header, "os_version"));
    if (body.contains(QLatin1String("cpuType")))
        lines << QStringLiteral("İşlemci: ") + plain(body.value(QLatin1String("cpuType")));
    const QJsonValue exception = body.value(QLatin1String("exception"));
    if (exception.isObject()) {
        const QJsonObject e = exception.toObject();
        const QJsonValue type = e.value(QLatin1String("type"));
        // A missing type shows as "?", while a missing signal or subtype leaves its place blank.
        lines << QStringLiteral("Hata: %1 %2 %3")
                     .arg(type.isUndefined() ? QStringLiteral("?") : plain(type),
                          plain(e.value(QLatin1String("signal"))), plain(e.value(QLatin1String("subtype"))));
    }
    const QJsonValue termination = body.value(QLatin1String("termination"));
    if (termination.isObject() && termination.toObject().contains(QLatin1String("indicator")))
        lines << QStringLiteral("Sonlanma: ") + plain(termination.toObject().value(QLatin1String("indicator")));
    // If "asi" is absent or not an object, this is an empty object and the loop adds nothing.
    const QJsonObject notes = body.value(QLatin1String("asi")).toObject();
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        // The length limit covers the "Not: " label as well as the joined strings.
        if (const std::optional<QStringList> strings = jsonStringList(it.value()))
            lines << (QStringLiteral("Not: ") + strings->join(QStringLiteral(" | "))).left(CrashReporter::kMaxNote);
    }
    const QJsonValue threads = body.value(QLatin1String("threads"));
    // Falls back to thread 0 when no integer can be read; the range test below drops the whole
    // stack section if the index does not fit.
    const qint64 index = jsonInteger(body.value(QLatin1String("faultingThread"))).value_or(0);
    if (threads.isArray() && index >= 0 && index < threads.toArray().size()) {
        const QJsonValue frames = threads.toArray().at(index).toObject().value(QLatin1String("frames"));
        if (frames.isArray()) {
            lines << QStringLiteral("Çöken iş parçacığı %1:").arg(index);
            const QJsonArray list = frames.toArray();
            const QJsonArray images = body.value(QLatin1String("usedImages")).toArray();
            for (int i = 0; i < std::min<qsizetype>(list.size(), CrashReporter::kMaxFrames); ++i)
                lines << frameLine(i, list.at(i).toObject(), images);
        }
    }
    return lines;
}

bool isReport(const QString& name)
{
    return name.startsWith(QLatin1String(CrashReporter::kReportPrefix))
           && (name.endsWith(QLatin1String(".ips")) || name.endsWith(QLatin1String(".crash")));
}

bool ownReport(const QFileInfo& entry)
{
    // A single group or other bit is enough to refuse a file: mode 0600 passes, 0640 does not.
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
    // The link test is needed because isFile and ownerId describe a link's target, not the link
    // itself.
    return !entry.isSymLink() && entry.isFile() && entry.ownerId() == ::getuid()
           && (entry.permissions() & others) == QFile::Permissions();
}

} // namespace

std::optional<QString> CrashReporter::newDigest(Defaults& settings, const Privacy& shield, const QString& folder,
                                                const QDateTime& now)
{
    const std::optional<QDateTime> looked = Routine::storedDate(settings, lookedSetting);
    if (!looked) {
        // Reports older than the first start are never offered.
        Routine::storeDate(settings, lookedSetting, now);
        return std::nullopt;
    }
    QStringList kept;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Only what the handler writes: a private regular file of this user,
        // never a link that leads elsewhere.
        if (!isReport(entry.fileName()) || !ownReport(entry))
            continue;
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && modified > *looked)
            kept << entry.absoluteFilePath();
    }
    // Sorted by file name, not by modification time: the last name is the one summarized, the
    // others are only counted.
    std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
        return Paths::lastComponent(a) < Paths::lastComponent(b);
    });
    // The date moves forward before the report is read, so one that cannot be read or is refused
    // below is not tried again at the next start.
    Routine::storeDate(settings, lookedSetting, now);
    if (kept.isEmpty())
        return std::nullopt;
    // Checked again at the open: the name may have changed hands since.
    const RegularFile::Contents file =
        RegularFile::read(kept.last(), kMaxReportBytes, {.noLinks = true, .ownPrivate = true});
    if (!file.ok)
        return std::nullopt;
    // Bytes that are not valid UTF-8 reject the whole report rather than yield a digest with
    // replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.bytes);
    if (utf8.hasError())
        return std::nullopt;
    // What the shield would keep from the AI is not offered for sending
    // either, masked or not.
    if (Privacy::sensitiveFinding(text))
        return std::nullopt;
    QString digest = summarize(text, shield);
    // The number includes the report summarized above: three new files give 3.
    if (kept.size() > 1)
        digest += QStringLiteral("\n(Son kontrolden beri %1 çökme)").arg(kept.size());
    return digest;
}

void CrashReporter::checkOnLaunch(const Setup& setup, Send send)
{
    const std::optional<QString> digest = newDigest(setup.settings, setup.shield, setup.folder, setup.now);
    if (!digest)
        return;
    if (alwaysSendSetting.read(setup.settings)) {
        if (send)
            send(*digest);
        return;
    }
    // The digest and the send function are held by the callback, but the prompter and settings are
    // held by reference and must outlive the timer.
    setup.timers.schedule(QStringLiteral("crashOffer"), kOfferDelayMs, 0, setup.context,
                          [&prompter = setup.prompter, &settings = setup.settings, digest = *digest,
                           send = std::move(send)] { offer(prompter, settings, digest, send); });
}

void CrashReporter::offer(Prompter& prompter, Defaults& settings, const QString& digest, const Send& send)
{
    // The alert gets a pointer to this variable, which is read only after the call returns.
    bool always = false;
    Prompter::Alert alert;
    alert.message = L("Nomlet geçen sefer beklenmedik şekilde kapandı", "Nomlet closed unexpectedly last time");
    alert.informative = L("Düzeltebilmemiz için teknik hata raporunu gönderelim mi? Rapor yalnızca hatanın nerede "
                          "olduğunu içerir; dosyaların, adları ve içerikleri gönderilmez.",
                          "Send the technical crash report so we can fix it? It only says where the error "
                          "happened; your files, their names and contents are not sent.");
    alert.buttons = {L("Gönder", "Send"), L("Gönderme", "Don't send")};
    // Button indexes start at 0, so 1 is the refusing button.
    alert.escape = 1;
    alert.checkbox = L("Bundan sonra sormadan gönder", "Always send without asking");
    alert.checked = &always;
    // Any answer but the first button ends here, so a ticked box is not stored when the user
    // declines.
    if (prompter.alert(alert) != 0)
        return;
    if (always)
        alwaysSendSetting.write(settings, true);
    if (send)
        send(digest);
}

// Expects a one-line JSON header followed by a JSON body, split at the first line break. If there
// is no break, or either part is not an object, the start of the raw text is used instead, up to
// kMaxFallback characters. Both forms go through the home replacement and the masking.
QString CrashReporter::summarize(const QString& text, const Privacy& shield)
{
    QString digest;
    const qsizetype split = text.indexOf(u'\n');
    const std::optional<QJsonObject> header = split < 0 ? std::nullopt : objectOf(text.left(split));
    const std::optional<QJsonObject> body = split < 0 ? std::nullopt : objectOf(text.mid(split + 1));
    if (header && body)
        digest = digestLines(*header, *body).join(u'\n');
    else
        digest = text.left(kMaxFallback);
    // A home of "/" would turn every slash into "~".
    const QString home = QDir::cleanPath(Paths::home());
    // With a home of "/home/ada", "/home/ada/x" becomes "~/x". An empty home is skipped too.
    if (home.size() > 1)
        digest.replace(home, QStringLiteral("~"));
    return shield.maskLog(digest);
}

// The version field joins version and build, as in "1.4 (52)".
QJsonObject CrashReporter::record(const QString& digest)
{
    return {
        {QStringLiteral("text"), QStringLiteral("Otomatik çökme raporu")},
        {QStringLiteral("kind"), QStringLiteral("crash")},
        {QStringLiteral("version"),
         Updater::currentVersion() + QStringLiteral(" (") + QString::number(Updater::currentBuild()) + u')'},
        {QStringLiteral("mac"), MachineInfo::osVersion()},
        {QStringLiteral("log"), digest},
    };
}

// Without a feedback address the digest is dropped and the caller is not told.
void CrashReporter::post(const QString& digest)
{
    if (const std::optional<QUrl> url = AIServer::feedbackURL())
        AIServer::post(*url, record(digest), {});
}
