/*
 * Turns a tool call's HTML or CSV content into a file on the Desktop. withPhotos rewrites the
 * content with found photos and hands on arguments of the same shape, which answer can then read.
 * answer checks kind and content, puts the user's own pictures into page documents, writes the
 * file and reports it through Slides. Both kinds of picture pass through the same size-limited
 * pictureAddress.
 */
#include "tools/DocumentTool.h"

#include "documents/DocumentFile.h"
#include "documents/ReportPages.h"
#include "documents/Slides.h"
#include "privacy/Privacy.h"
#include "tools/DeskTools.h"

#include <QFileInfo>

namespace {

QString argument(const QJsonObject& arguments, const char* key)
{
    // A value of another type counts as missing, so a number as content is refused as empty and a
    // number as name falls back to the default.
    const QJsonValue value = arguments.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A picture file as the writers take it: a data address of a JPEG no larger
// than the documents' picture side.
std::optional<QString> pictureAddress(const QString& file)
{
    return DeskTools::pictureAddress(file, DocumentTool::kPictureSide);
}

bool isPage(const QString& kind)
{
    return kind == QLatin1String("docx") || kind == QLatin1String("pdf");
}

// The user's pictures the HTML names, as data addresses; private files and
// names that match nothing stay placeholders, which the writers leave out.
QString withOwnPictures(const QString& html, const DeskTools& desk)
{
    const ToolFiles& files = desk.files();
    // Belly and Desktop files are offered together, each as a name to match and the path to read.
    QList<ReportPages::Candidate> candidates;
    for (const EatenFile& item : files.belly())
        candidates.append({item.name(), item.location()});
    for (const QString& path : files.desktopItems())
        candidates.append({QFileInfo(path).fileName(), path});
    Privacy* privacy = files.privacy();
    // Asked per file, so one private picture does not hold back the others; without a privacy
    // object nothing is blocked.
    const ReportPages::BlockReason blocked = [privacy](const QString& file) -> std::optional<QString> {
        return privacy ? privacy->blockReason(file, true) : std::nullopt;
    };
    return ReportPages::inlineLocalImages(html, candidates, blocked, pictureAddress);
}

} // namespace

QString DocumentTool::stem(const QString& name)
{
    QString result = name.trimmed();
    // "a/b:c" becomes "a-b-c", so the name cannot lead into another folder. An empty name or one
    // starting with a dot, which would be hidden, becomes "Belge".
    result.replace(u'/', u'-');
    result.replace(u':', u'-');
    if (result.isEmpty() || result.startsWith(u'.'))
        return QStringLiteral("Belge");
    return result;
}

QString DocumentTool::answer(const QJsonObject& arguments, const DeskTools& desk)
{
    const QString kind = argument(arguments, "tur").toLower();
    if (kind != QLatin1String("docx") && kind != QLatin1String("pdf") && kind != QLatin1String("csv"))
        return QStringLiteral("Tür docx, pdf ya da csv olmalı.");
    const QString name = stem(argument(arguments, "ad"));
    const QString content = argument(arguments, "icerik");
    if (content.isEmpty())
        return QStringLiteral("İçerik boş.");

    const QString folder = desk.files().desktopFolder();
    // CSV content is written as given; only the page kinds are searched for pictures.
    const Result<QString> written = kind == QLatin1String("csv")
                                        ? DocumentFile::csv(content, folder, name)
                                        : DocumentFile::make(kind, withOwnPictures(content, desk), folder, name);
    if (!written.ok())
        return written.error();
    // Opening is the default: a missing or non-boolean "ac" opens the file, and only an explicit
    // false keeps it closed.
    const bool open = !arguments.value(QStringLiteral("ac")).isBool() || arguments.value(QStringLiteral("ac")).toBool();
    return Slides::created(written.value(), open, desk.opener());
}

void DocumentTool::withPhotos(const QJsonObject& arguments, const Photos::Service& service,
                              std::function<void(const QJsonObject&)> done)
{
    const bool page = isPage(argument(arguments, "tur").toLower());
    const QString content = argument(arguments, "icerik");
    // Other kinds still go through resolve, with no queries, so `done` is reached by one path for
    // every kind.
    const QStringList queries = page ? Photos::queries(content) : QStringList();
    // Everything is captured by value because the photos may arrive after this call has returned
    // and its references are gone.
    Photos::resolve(service, queries, [arguments, page, content, done = std::move(done)](const Photos::Found& found) {
        QJsonObject changed = arguments;
        if (page)
            changed.insert(QStringLiteral("icerik"), Photos::embed(content, found, pictureAddress));
        done(changed);
    });
}
