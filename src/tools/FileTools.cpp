/*
 * Carries out the model's requests to move, rename, open and write files, and turns each outcome
 * into one answer text. Moving and writing take the same path: resolve the arguments through
 * HomeGuard, refuse or ask, resolve the same arguments again after the answer, then act through
 * FolderHandle. Renaming and opening find their files by name through m_files instead. The order
 * of steps matters: the journal entry comes before a move and the backup before an overwrite, so
 * the old state can still be found if a later step fails.
 */
#include "tools/FileTools.h"

#include "base/Lang.h"
#include "belly/Store.h"
#include "platform/FileOps.h"
#include "platform/FolderHandle.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"
#include "tools/HomeGuard.h"
#include "tools/ToolArgs.h"
#include "tools/ToolCatalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Goes through Qt's file name encoding, so std::filesystem sees the same bytes as the system calls
// below that use QFile::encodeName.
std::filesystem::path native(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString describe(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

// The added slash keeps a neighbour out: /home/u/Desktop2/a is not within /home/u/Desktop. The
// folder itself does not count as within, and an empty folder contains nothing.
bool within(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(QDir::cleanPath(folder) + '/');
}

} // namespace

// m_files is built from m_hands because `hands` has already been moved from; this relies on
// m_hands being declared before m_files in the class.
FileTools::FileTools(Hands hands)
    : m_hands(std::move(hands))
    , m_files(m_hands.files)
{
}

// The log function may be left unset; calling an empty std::function would throw.
void FileTools::log(const QString& line) const
{
    if (m_hands.log)
        m_hands.log(line);
}

std::optional<QString> FileTools::homePath(const std::optional<QString>& text) const
{
    return HomeGuard::homePath(text, m_hands.home);
}

// What a secret place means is up to the caller: move refuses it outright, while write asks the
// user first.
bool FileTools::secret(const std::optional<QString>& text, const QString& path) const
{
    return HomeGuard::isSecret(text, path, m_hands.home, m_hands.ownData);
}

// Without a privacy object nothing counts as hidden.
bool FileTools::hidden(const QString& path) const
{
    return m_hands.files.privacy && m_hands.files.privacy->hiddenByName(path);
}

// `path` comes from homePath with its links resolved, so a free folder that is itself a link would
// never match as configured. Each folder is therefore tried both as given and as resolved.
bool FileTools::free(const QString& path) const
{
    for (const QString& folder : m_hands.freeFolders) {
        if (within(path, folder))
            return true;
        // Empty when the folder does not exist, which within() answers with false.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (within(path, real))
            return true;
    }
    return false;
}

// Every return before beginMove leaves the disk as it was: the checks and the question only read.
// From beginMove on, each outcome has to be reported back to the journal.
QString FileTools::move(const QJsonObject& arguments)
{
    const std::optional<QString> source = homePath(ToolArgs::text(arguments, QStringLiteral("kaynak")));
    const std::optional<QString> folder = homePath(ToolArgs::text(arguments, QStringLiteral("hedef_klasor")));
    if (!source || !folder)
        return QStringLiteral("Yollar ev klasörünün içinde olmalı.");
    // The text is passed along with the resolved path, so a link that leads from a secret place to
    // an ordinary one is still refused.
    if (secret(ToolArgs::text(arguments, QStringLiteral("kaynak")), *source)
        || secret(ToolArgs::text(arguments, QStringLiteral("hedef_klasor")), *folder))
        return QStringLiteral("Bu konuma dokunmuyorum.");
    if (hidden(*source) || hidden(*folder))
        return QStringLiteral("Bu dosya ya da klasör gizli görünüyor; Nomlet ona kendiliğinden dokunmaz. Kullanıcı "
                              "isterse kendisi taşıyabilir.");
    if (!FileOps::exists(*source))
        return QStringLiteral("Kaynak bulunamadı: ") + *source;
    // The name is kept: ~/a/x.txt moved to ~/b becomes ~/b/x.txt. A name already taken there ends
    // the move before the user is asked.
    const QString target = *folder + '/' + Paths::lastComponent(*source);
    if (FileOps::exists(target))
        return QStringLiteral("Hedefte aynı adda bir dosya var; taşımadım.");

    const QString reason = ToolArgs::text(arguments, QStringLiteral("neden")).value_or(QString());
    // An unset confirm function counts as a refusal, so nothing moves without a question having
    // been asked.
    const bool allowed =
        m_hands.confirm && m_hands.confirm(L("Zumbak bir dosyayı taşımak istiyor", "The monster wants to move a file"),
                                           reason, *source + "\n→ " + *folder);
    if (!allowed)
        return QStringLiteral("Kullanıcı taşımayı reddetti.");
    // The paths are read again after the answer: what moves is what was asked about.
    if (homePath(ToolArgs::text(arguments, QStringLiteral("kaynak"))) != source
        || homePath(ToolArgs::text(arguments, QStringLiteral("hedef_klasor"))) != folder) {
        log("TASIMA yapilmadi, yol soru sirasinda degisti: " + *source + " -> " + *folder);
        return QString::fromUtf8(kChangedWhileAsking);
    }
    // A move that cannot be journalled could not be undone, so it is not made.
    if (!m_hands.store)
        return QStringLiteral("Taşınamadı: no journal");

    // The journal holds the intent before anything changes; the folder
    // comes into being only now, and undoing the move takes it away again
    // once it is left empty.
    const std::optional<QString> created = FileOps::exists(*folder) ? std::nullopt : std::optional<QString>(*folder);
    // `created` stays empty for a folder that was already there, so the journal does not take it
    // for one this move made.
    const Result<Move> intent = m_hands.store->beginMove(QStringLiteral("tasi"), *source, target, created);
    if (!intent)
        return QStringLiteral("Taşınamadı: ") + intent.error();
    // Both folders are held by handles reached without following a link, so
    // a folder swapped for a link meanwhile stops the move.
    QString made;
    Result<FolderHandle> from = FolderHandle::open(QFileInfo(*source).path());
    // A source folder that cannot be opened is passed on as this step's failure. That way no
    // destination folder is made for nothing, and the next step has a single result to test.
    Result<FolderHandle> to = from ? FolderHandle::open(*folder, true, &made) : Result<FolderHandle>(Failure{from.error()});
    const Result<void> moved = to ? FolderHandle::move(from.value(), Paths::lastComponent(*source), to.value(),
                                                       Paths::lastComponent(*source))
                                  : Result<void>(Failure{to.error()});
    // The answer and the log use the path of the opened folder, taken only after success, since
    // `to` holds no handle otherwise.
    const QString real = moved ? to.value().path() + '/' + Paths::lastComponent(*source) : QString();
    // Closes the journal entry on success and on failure alike; a return added between beginMove
    // and here would leave the intent open.
    m_hands.store->endMove(intent.value(), moved.ok());
    // With made = /home/u/a and folder = /home/u/a/b, the loop removes b, then a, and stops at
    // /home/u because that path is shorter than `made`. rmdir fails on a folder with anything in
    // it, which also ends the loop.
    if (!moved) {
        // The folders made for the move go again, each only when left empty.
        for (QString dir = *folder; !made.isEmpty() && dir.size() >= made.size(); dir = QFileInfo(dir).path())
            if (::rmdir(QFile::encodeName(dir).constData()) != 0)
                break;
        return QStringLiteral("Taşınamadı: ") + moved.error();
    }
    log("TASIMA " + *source + " -> " + real);
    return QStringLiteral("Taşındı: ") + real;
}

// Works on belly records, not on paths, so HomeGuard is not involved; the store does the renaming
// and returns the name the file really got, which may be told to the user.
QString FileTools::rename(const QJsonObject& arguments)
{
    const std::optional<QString> old = ToolArgs::text(arguments, QStringLiteral("eski"));
    const std::optional<QString> wanted = ToolArgs::text(arguments, QStringLiteral("yeni"));
    if (!old || !wanted)
        return QStringLiteral("Eksik bilgi.");
    const QList<EatenFile> found = m_files.bellyMatches({*old});
    if (found.isEmpty())
        return '"' + *old + "\" karnında bulunamadı.";
    // When several records match, only the first is renamed.
    const EatenFile& record = found.first();
    if (hidden(record.path))
        return QStringLiteral("Bu dosya gizli görünüyor; adına dokunmuyorum.");
    // A missing store and a failed rename both end in the same answer.
    const std::optional<QString> given = m_hands.store ? m_hands.store->rename(record, *wanted) : std::nullopt;
    if (!given)
        return QStringLiteral("Ad değiştirilemedi (aynı adda dosya olabilir).");
    return QStringLiteral("Yeni adı: ") + *given;
}

// The cut to kOpened keeps a broad request from flooding the screen: of 20 matches the first 12
// are opened, and the answer says 12.
QString FileTools::open(const QJsonObject& arguments)
{
    const QStringList found =
        m_files.resolve(ToolArgs::names(arguments), ToolArgs::fromDesktop(arguments)).mid(0, kOpened);
    if (found.isEmpty())
        return QStringLiteral("Bu adlarda dosya bulunamadı.");
    for (const QString& path : found)
        if (m_hands.open)
            m_hands.open(path);
    return QString::number(found.size()) + " dosya açıldı.";
}

// Reads through the held folder rather than by path, so what is copied is the file in the folder
// that will be written to. On failure a partial copy may remain at `copy`; the caller removes it.
Result<void> FileTools::copyOut(const FolderHandle& folder, const QString& name, const QString& copy)
{
    const int in = folder.openForReading(name);
    if (in < 0)
        return Failure{describe(std::error_code(errno, std::generic_category()))};
    struct stat st;
    // Only a plain file is written over, so only a plain file is backed up.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return Failure{describe(std::make_error_code(std::errc::invalid_argument))};
    }
    // O_EXCL makes this fail if the copy already exists, so no earlier backup is overwritten. The
    // copy asks for the original's permission bits, less what the umask takes away.
    const int out = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           st.st_mode & 0777);
    // `err` keeps the first error; once it is set, the loops are skipped and only the closing
    // remains.
    int err = out < 0 ? errno : 0;
    char buffer[1 << 16];
    while (err == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file, a negative count an error; both end the loop.
        if (n <= 0) {
            err = n < 0 ? errno : 0;
            break;
        }
        // write may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // sends the remaining 25536 from offset 40000. An interrupted call adds 0 and is tried
        // again.
        for (ssize_t done = 0; done < n && err == 0;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                err = errno;
            done += std::max<ssize_t>(w, 0);
        }
    }
    // The original is overwritten right after this, so the copy has to have reached the disk
    // first.
    if (err == 0 && ::fsync(out) != 0)
        err = errno;
    ::close(in);
    // Some file systems report a failed write only on close, so its result counts too.
    if (out >= 0 && ::close(out) != 0 && err == 0)
        err = errno;
    if (err != 0)
        return Failure{describe(std::error_code(err, std::generic_category()))};
    return {};
}

// `error` must not be null; it is filled on every path that returns nothing.
std::optional<QString> FileTools::backupFolder(QString* error) const
{
    const QString base = m_hands.backups;
    std::error_code made;
    std::filesystem::create_directories(native(base), made);
    if (made) {
        *error = describe(made);
        return std::nullopt;
    }
    // Two overwrites within one second would share a name: the later one
    // takes the next free number instead of failing.
    const QString stamp = QDateTime::currentDateTime().toString(QLatin1String(kBackupFormat));
    // The first try is the bare time, the next ones add " 2", " 3" and so on up to 999. mkdir
    // itself is the test for a free name, so two callers cannot both get the same folder.
    for (int n = 1; n < 1000; ++n) {
        const QString folder = base + '/' + (n == 1 ? stamp : stamp + ' ' + QString::number(n));
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder;
        // Only a taken name is worth another number; a full disk or missing permission would fail
        // the same way each time.
        if (errno != EEXIST) {
            *error = describe(std::error_code(errno, std::generic_category()));
            return std::nullopt;
        }
    }
    *error = describe(std::make_error_code(std::errc::file_exists));
    return std::nullopt;
}

// Decides first whether to ask, then re-checks the path, backs up an existing file and writes
// last. A failed backup ends the call with the old file untouched.
QString FileTools::write(const QJsonObject& arguments)
{
    // An unset switch counts as off.
    if (!m_hands.power || !m_hands.power())
        return QString::fromUtf8(ToolCatalogue::kPowerOff);
    const std::optional<QString> target = homePath(ToolArgs::text(arguments, QStringLiteral("yol")));
    // homePath accepts the home folder itself, which is not a file that could be written.
    if (!target || *target == QDir::cleanPath(m_hands.home))
        return QStringLiteral("Yol ev klasörünün dışında ya da geçersiz.");
    // Missing content is taken as empty, so the call then writes an empty file.
    const QString content = ToolArgs::text(arguments, QStringLiteral("icerik")).value_or(QString());
    // A folder is never written over: it would be copied whole as a backup
    // only for the write to fail.
    if (QFileInfo(*target).isDir())
        return QStringLiteral("Yazılamadı: ") + describe(std::make_error_code(std::errc::is_a_directory));
    // Remembered from before the question: it decides both whether a backup is made and whether
    // the final write may replace a file.
    const bool exists = FileOps::exists(*target);
    const bool secretTarget = secret(ToolArgs::text(arguments, QStringLiteral("yol")), *target);
    if (exists || !free(*target) || secretTarget) {
        // Overwriting is named first, even when the place is also unusual or secret. For a new
        // file in a free folder only the secret test can have led here, which is why the middle
        // case needs no check of its own.
        const QString reason =
            exists ? QStringLiteral("Bu dosya zaten var; üstüne yazılacak. Eski hali önce Zumbakın Karnı › Yedekler "
                                    "klasörüne kopyalanır.")
            : free(*target) ? QStringLiteral("Bu dosyanın adı ya da yeri şifre veya anahtar tutan dosyalara benziyor.")
                            : QStringLiteral("Bu konum Masaüstü, Belgeler ya da İndirilenler değil.");
        const bool allowed =
            m_hands.confirm
            && m_hands.confirm(L("Zumbak bir dosya yazmak istiyor", "The monster wants to write a file"), reason,
                               *target + "\n\n" + ToolArgs::firstCharacters(content, kContentShown));
        if (!allowed)
            return QStringLiteral("Kullanıcı bu dosyanın yazılmasına izin vermedi.");
    }

    // The path is read again after the answer, and the folder is held by a
    // handle reached without following a link: what is written is what was
    // asked about.
    if (homePath(ToolArgs::text(arguments, QStringLiteral("yol"))) != target) {
        log("YAZMA yapilmadi, yol soru sirasinda degisti: " + *target);
        return QString::fromUtf8(kChangedWhileAsking);
    }
    const QString name = Paths::lastComponent(*target);
    // Missing parent folders are made only here, so a refused write leaves no empty folders
    // behind.
    const Result<FolderHandle> folder = FolderHandle::open(QFileInfo(*target).path(), true);
    if (!folder)
        return QStringLiteral("Yazılamadı: ") + folder.error();

    QString note;
    if (exists) {
        QString error;
        const std::optional<QString> backups = backupFolder(&error);
        const QString backup = backups ? *backups + '/' + name : QString();
        if (backups) {
            const Result<void> copied = copyOut(folder.value(), name, backup);
            if (!copied) {
                error = copied.error();
                // The folder was made fresh for this one backup, so removing it whole takes no
                // other backup with it.
                std::error_code ignored;
                std::filesystem::remove_all(native(*backups), ignored);
            }
        }
        // Both a missing backup folder and a failed copy leave their text in `error`, so this one
        // test stops the overwrite for either.
        if (!error.isEmpty())
            return QStringLiteral("Eski dosya yedeklenemediği için üstüne yazmadım: ") + error;
        log("YEDEK " + *target + " -> " + backup);
        note = QStringLiteral(" Eski hali yedeklendi: ") + backup;
    }

    // A file that was not there when asked is never written over.
    const Result<void> written = folder.value().write(name, content.toUtf8(), exists);
    if (!written.ok())
        return QStringLiteral("Yazılamadı: ") + written.error();
    return QStringLiteral("Yazıldı: ") + folder.value().path() + '/' + name + '.' + note;
}
