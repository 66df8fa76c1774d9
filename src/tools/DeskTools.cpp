/*
 * Carries out the model's desk and belly requests and words the answers. Names from a call are
 * first matched to real paths by ToolFiles; the moving and eating tools then split off private
 * files, while look() asks about each file before opening it. What remains goes to the store, the
 * feeding callback or the readers. The callbacks, the store and the privacy object may each be
 * absent, so they are tested before use.
 */
#include "tools/DeskTools.h"

#include "belly/BellyTime.h"
#include "belly/Store.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "privacy/ImageLoader.h"
#include "privacy/PdfText.h"
#include "privacy/Privacy.h"
#include "privacy/SecretPlaces.h"
#include "tools/ToolArgs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

const QString kNotOnDesktop = QStringLiteral("Bu adlarda dosya masaüstünde bulunamadı.");

// Anything at `path`, a dangling link included.
bool taken(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString name(const QString& path)
{
    return Paths::lastComponent(path);
}

// Bytes enough for `count` characters of text, even in long scripts.
qint64 bytesFor(int count)
{
    // For 8000 characters this is 132096 bytes. A UTF-8 character takes at most four, so the
    // budget leaves ample room, while a huge file is never read whole.
    return qint64(count) * 16 + 4096;
}

} // namespace

DeskTools::DeskTools(Hands hands)
    : m_hands(std::move(hands))
    , m_files(m_hands.files)
{
}

QString DeskTools::when(const QDateTime& date) const
{
    return date.toLocalTime().toString(QLatin1String(kDateFormat));
}

void DeskTools::log(const QString& line) const
{
    if (m_hands.log)
        m_hands.log(line);
}

QString DeskTools::listDesktop() const
{
    Privacy* privacy = m_hands.files.privacy;
    QStringList lines;
    for (const ToolFiles::Item& item : m_files.datedDesktopItems()) {
        if (lines.size() == kListed)
            break;
        // The privacy object chooses the name the model sees; the bare file name is used only
        // without one.
        const QString shown = privacy ? privacy->displayName(item.path) : name(item.path);
        lines << shown + " | " + (item.dated ? when(QDateTime::fromMSecsSinceEpoch(item.modifiedMs)) : QStringLiteral("?"));
    }
    if (lines.isEmpty())
        return QStringLiteral("Masaüstü boş ya da okunamadı.");
    return lines.join('\n');
}

QString DeskTools::listBelly() const
{
    QList<EatenFile> records = m_files.belly();
    if (records.isEmpty())
        return QStringLiteral("Karnı boş.");
    // Sorting comes before the cut at kListed, so the newest meals are the ones kept; meals of
    // equal time stay in the store's order.
    std::stable_sort(records.begin(), records.end(),
                     [](const EatenFile& a, const EatenFile& b) { return a.eatenAt > b.eatenAt; });
    Privacy* privacy = m_hands.files.privacy;
    QStringList lines;
    for (const EatenFile& record : records) {
        if (lines.size() == kListed)
            break;
        const QString shown = privacy ? privacy->displayName(record.path) : name(record.path);
        // For a protected folder a marker replaces the old path, so the listing does not tell the
        // model where the file came from.
        const QString place = privacy && privacy->inProtectedFolder(record.path)
                                  ? QStringLiteral("[korunan klasör]")
                                  : QFileInfo(record.path).path();
        lines << shown + " | yenme: " + when(BellyTime::toDate(record.eatenAt)) + " | eski yeri: " + place;
    }
    return lines.join('\n');
}

QString DeskTools::sortIntoFolder(const QJsonObject& arguments)
{
    QString folderName = ToolArgs::text(arguments, QStringLiteral("klasor")).value_or(QString()).trimmed();
    // "a/b" becomes "a-b", which keeps the folder directly on the Desktop. The leading-dot test
    // then refuses "..", "." and hidden names, and a zero character would cut the path short in
    // system calls.
    folderName.replace('/', '-');
    if (folderName.isEmpty() || folderName.startsWith('.') || folderName.contains(QChar(0)))
        return QStringLiteral("Klasör adı gerekli.");
    const QString folder = m_files.desktopFolder() + '/' + folderName;

    // The folder itself is never among the files moved into it.
    QStringList found;
    for (const QString& path : m_files.desktopMatches(ToolArgs::names(arguments)))
        if (name(path) != folderName)
            found << path;
    const ToolFiles::Split split = m_files.splitPrivate(found);
    // Decided before the folder is made, so a request with nothing to move leaves no empty folder
    // behind.
    if (split.allowed.isEmpty())
        return kNotOnDesktop;

    const QFileInfo existing(folder);
    // A link of that name could lead anywhere: nothing is moved through it.
    if (existing.isSymLink())
        return QStringLiteral("Klasör oluşturulamadı: bu adda bir bağlantı var.");
    // Filled only when this call makes the folder, and passed with every move to the journal,
    // which can thus tell a new folder from one that was already there.
    std::optional<QString> created;
    if (!existing.isDir()) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
        // The directory is checked again because success is judged by what now stands there; when
        // no error code came back, the text for EEXIST fills the answer.
        if (error || !QFileInfo(folder).isDir())
            return QStringLiteral("Klasör oluşturulamadı: ")
                   + QString::fromLocal8Bit(error ? error.message() : std::generic_category().message(EEXIST));
        created = folder;
    }

    int moved = 0;
    QStringList failures;
    for (const QString& path : split.allowed) {
        const QString target = folder + '/' + name(path);
        // Looked up first to give the model a plain reason. The move itself also refuses to
        // replace, which covers a file that appears in between.
        if (taken(target)) {
            failures << name(path) + " (klasörde aynı adda dosya var)";
            continue;
        }
        const Result<void> move = FileOps::moveNoReplace(path, target);
        if (!move.ok()) {
            failures << name(path) + " (" + move.error() + ")";
            continue;
        }
        // The journal entry follows the move, so it never describes one that did not happen.
        // Without a store there is no journal, and the move counts as failed and is taken back
        // like any other unrecorded one.
        const Result<void> noted = m_hands.store ? m_hands.store->recordMove(QStringLiteral("klasor"), path, target, created)
                                                 : Result<void>(Failure{QStringLiteral("no journal")});
        if (!noted.ok()) {
            // A move nobody could undo is taken back at once.
            const Result<void> back = FileOps::moveNoReplace(target, path);
            failures << name(path) + " (" + noted.error() + ")";
            if (!back.ok())
                log("KLASOR geri alinamadi: " + path);
            continue;
        }
        ++moved;
    }
    // One file's failure does not stop the rest: of three files with one name clash, two are moved
    // and one is listed. Private files are in neither number; skippedNote reports them at the end
    // of the answer.
    log("KLASOR " + folderName + ": " + QString::number(moved) + " taşındı, " + QString::number(failures.size())
        + " taşınamadı");
    QString answer = QString::number(moved) + " öğe \"" + folderName + "\" klasörüne taşındı.";
    if (!failures.isEmpty())
        answer += " Taşınamayanlar: " + failures.join(QStringLiteral("; "));
    return answer + ToolArgs::skippedNote(split.skipped);
}

QString DeskTools::eatNamed(const QJsonObject& arguments)
{
    const QStringList found = m_files.desktopMatches(ToolArgs::names(arguments));
    if (found.isEmpty())
        return kNotOnDesktop;
    // If all matches are private, nothing is fed and the answer reads 0 with the note on the
    // skipped files, unlike the answer for names that match nothing.
    const ToolFiles::Split split = m_files.splitPrivate(found);
    if (!split.allowed.isEmpty() && m_hands.feed)
        m_hands.feed(split.allowed);
    return QString::number(split.allowed.size()) + " dosya yendi." + ToolArgs::skippedNote(split.skipped);
}

QString DeskTools::eatAll()
{
    // Takes whatever lies on the Desktop, so there are no names to miss; an empty Desktop simply
    // gives a count of 0.
    const ToolFiles::Split split = m_files.splitPrivate(m_files.desktopItems());
    if (!split.allowed.isEmpty() && m_hands.feed)
        m_hands.feed(split.allowed);
    return QString::number(split.allowed.size()) + " öğe yendi." + ToolArgs::skippedNote(split.skipped);
}

QString DeskTools::spit(const QJsonObject& arguments)
{
    const QList<EatenFile> found = m_files.bellyMatches(ToolArgs::names(arguments));
    if (found.isEmpty())
        return QStringLiteral("Bu adlarda dosya karnında bulunamadı.");
    // The store is handed the files before the mouth and sound play, and neither happens when no
    // name matched.
    if (m_hands.store)
        m_hands.store->spit(found);
    if (m_hands.spat)
        m_hands.spat();
    return QString::number(found.size()) + " dosya geri verildi.";
}

QString DeskTools::putEverythingBack()
{
    // Counted before the restore begins, because the belly empties as files go back.
    const qsizetype count = m_files.belly().size();
    if (m_hands.store) {
        // The callback owns a copy of the log function instead of reaching through this object, so
        // it still works if the report arrives after the object is gone.
        auto logLine = m_hands.log;
        m_hands.store->restoreEverything([logLine](const RestoreReport& report) {
            if (logLine)
                logLine("GERI KOY karin " + QString::number(report.fromBelly) + " tasima " + QString::number(report.undone)
                        + " sorun " + QString::number(report.problems.size()));
        });
    }
    // Worded as work under way, since the real outcome is known only to the report callback, which
    // writes it to the log. The count covers the belly alone, not the recorded moves.
    return "Geri koyma başladı; bittiğinde kullanıcıya sonuç penceresi gösterilmez, sen kısa bir özet ver: karındaki "
           + QString::number(count) + " dosya eski yerine dönüyor ve kayıtlı taşımalar geri alınıyor.";
}

QString DeskTools::copyToCloud(const QJsonObject&)
{
    // Linux has no system cloud drive: nothing is made or copied.
    return QStringLiteral("Bu bilgisayarda sistemin bir bulut klasörü yok; buluta koyamadım.");
}

BrainOutput DeskTools::look(const QJsonObject& arguments)
{
    // Names beyond the first kLooked matches are dropped before any file is opened, which bounds
    // the size of the answer.
    const QStringList found =
        m_files.resolve(ToolArgs::names(arguments), ToolArgs::fromDesktop(arguments)).mid(0, kLooked);
    if (found.isEmpty())
        return {QStringLiteral("Bu adlarda dosya bulunamadı."), {}};
    Privacy* privacy = m_hands.files.privacy;
    BrainOutput output;
    QStringList parts;
    for (const QString& path : found) {
        // Both refusals come before any reader opens the file. This one needs no privacy object,
        // so it holds even when none is set.
        if (SecretPlaces::isSecret(path)) {
            parts << name(path) + QStringLiteral(": şifre ya da anahtar tutuyor olabilir; içine bakmıyorum.");
            continue;
        }
        if (privacy) {
            if (const std::optional<QString> reason = privacy->blockReason(path, true)) {
                parts << privacy->refusal(path, *reason);
                continue;
            }
        }
        // Readers are tried from the most specific to the most general. A picture or PDF that
        // cannot be read falls through to the text reader and, failing that, to the closing
        // sentence.
        if (const std::optional<BrainOutput::Image> image = picture(path, kPictureSide)) {
            output.images << *image;
            // The size is taken after the append, so the first picture is number 1 and the number
            // in the text matches its place in the list.
            parts << name(path) + ": görsel eklendi (" + QString::number(output.images.size()) + ". görsel).";
            continue;
        }
        if (Paths::extension(path).toLower() == QLatin1String("pdf")) {
            if (const std::optional<QString> text = readPdf(path, kTextShown)) {
                parts << name(path) + " (PDF metni):\n" + *text;
                continue;
            }
        }
        if (const std::optional<QString> text = readText(path, kTextShown)) {
            parts << name(path) + ":\n" + *text;
            continue;
        }
        parts << name(path) + ": bu dosya türünün içine bakamıyorum.";
    }
    output.text = parts.join(QStringLiteral("\n\n"));
    return output;
}

std::optional<QString> DeskTools::readText(const QString& path, int count)
{
    // Folders are turned away here, and so are pipes, where opening could wait forever for a
    // writer.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(bytesFor(count));
    // True only when the file is longer than the byte budget; a file read to its end is decoded
    // untrimmed.
    if (!file.atEnd()) {
        // Cut where a character begins, so the cut is not mistaken for bad text.
        qsizetype end = bytes.size();
        // Continuation bytes are stepped over, then their lead byte is dropped. Bytes ending in
        // C3, the first half of "é", lose the C3; a complete "é" at the cut is lost too, which
        // does not matter because the budget holds far more than `count` characters.
        while (end > 0 && (uchar(bytes.at(end - 1)) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(bytes.at(end - 1)) >= 0xC0)
            --end;
        bytes.truncate(end);
    }
    // Stateless makes an unfinished sequence at the end an error instead of something kept for a
    // next call.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    // A zero byte is valid UTF-8 but a sign of binary content, so it needs its own test.
    if (decode.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return ToolArgs::firstCharacters(text, count);
}

std::optional<QString> DeskTools::readPdf(const QString& path, int count)
{
    const auto pdf = PdfText::open(path);
    if (!pdf)
        return std::nullopt;
    QString text;
    // Stops once enough text is gathered, so a long document is not read to its last page. A page
    // that fails before then discards the whole result, not just that page.
    for (int i = 0; i < pdf->pageCount() && text.size() < count; ++i) {
        const std::optional<QString> page = pdf->pageText(i);
        if (!page)
            return std::nullopt;
        // The break goes only between pages that have text, so pages without any leave no blank
        // lines.
        if (!text.isEmpty() && !page->isEmpty())
            text += '\n';
        text += *page;
    }
    return ToolArgs::firstCharacters(text, count);
}

std::optional<BrainOutput::Image> DeskTools::picture(const QString& path, int longest)
{
    // Only the extension is tested, in lower case, so "A.PNG" passes; whether the bytes really are
    // a picture is left to the loader.
    static const QStringList kinds = {"png", "jpg", "jpeg", "heic", "gif", "webp", "tiff", "bmp"};
    if (!kinds.contains(Paths::extension(path).toLower()))
        return std::nullopt;
    return ImageLoader::forModel(path, longest);
}

std::optional<QString> DeskTools::pictureAddress(const QString& path, int longest)
{
    const std::optional<BrainOutput::Image> image = picture(path, longest);
    if (!image)
        return std::nullopt;
    return "data:" + image->mime + ";base64," + image->base64;
}
