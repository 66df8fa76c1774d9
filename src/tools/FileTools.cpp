#include "tools/FileTools.h"

#include "base/Lang.h"
#include "belly/Store.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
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

#include <sys/stat.h>

namespace {

std::filesystem::path native(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString describe(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

bool within(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(QDir::cleanPath(folder) + '/');
}

} // namespace

FileTools::FileTools(Hands hands)
    : m_hands(std::move(hands))
    , m_files(m_hands.files)
{
}

void FileTools::log(const QString& line) const
{
    if (m_hands.log)
        m_hands.log(line);
}

std::optional<QString> FileTools::homePath(const std::optional<QString>& text) const
{
    return HomeGuard::homePath(text, m_hands.home);
}

bool FileTools::secret(const QString& path) const
{
    return HomeGuard::isSecret(path, m_hands.ownData);
}

bool FileTools::hidden(const QString& path) const
{
    return m_hands.files.privacy && m_hands.files.privacy->hiddenByName(path);
}

bool FileTools::free(const QString& path) const
{
    for (const QString& folder : m_hands.freeFolders) {
        if (within(path, folder))
            return true;
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (within(path, real))
            return true;
    }
    return false;
}

QString FileTools::move(const QJsonObject& arguments)
{
    const std::optional<QString> source = homePath(ToolArgs::text(arguments, QStringLiteral("kaynak")));
    const std::optional<QString> folder = homePath(ToolArgs::text(arguments, QStringLiteral("hedef_klasor")));
    if (!source || !folder)
        return QStringLiteral("Yollar ev klasörünün içinde olmalı.");
    if (secret(*source) || secret(*folder))
        return QStringLiteral("Bu konuma dokunmuyorum.");
    if (hidden(*source) || hidden(*folder))
        return QStringLiteral("Bu dosya ya da klasör gizli görünüyor; Nomlet ona kendiliğinden dokunmaz. Kullanıcı "
                              "isterse kendisi taşıyabilir.");
    if (!FileOps::exists(*source))
        return QStringLiteral("Kaynak bulunamadı: ") + *source;
    const QString target = *folder + '/' + Paths::lastComponent(*source);
    if (FileOps::exists(target))
        return QStringLiteral("Hedefte aynı adda bir dosya var; taşımadım.");

    const QString reason = ToolArgs::text(arguments, QStringLiteral("neden")).value_or(QString());
    const bool allowed =
        m_hands.confirm && m_hands.confirm(L("Zumbak bir dosyayı taşımak istiyor", "The monster wants to move a file"),
                                           reason, *source + "\n→ " + *folder);
    if (!allowed)
        return QStringLiteral("Kullanıcı taşımayı reddetti.");

    // Only now may the folder come into being; undoing the move takes it
    // away again once it is left empty.
    const std::optional<QString> created = FileOps::exists(*folder) ? std::nullopt : std::optional<QString>(*folder);
    std::error_code error;
    std::filesystem::create_directories(native(*folder), error);
    if (error)
        return QStringLiteral("Taşınamadı: ") + describe(error);
    if (!QFileInfo(*folder).isDir())
        return QStringLiteral("Taşınamadı: ") + describe(std::make_error_code(std::errc::not_a_directory));
    const Result<void> moved = FileOps::moveNoReplace(*source, target);
    if (!moved.ok())
        return QStringLiteral("Taşınamadı: ") + moved.error();
    const Result<void> noted = m_hands.store ? m_hands.store->recordMove(QStringLiteral("tasi"), *source, target, created)
                                             : Result<void>(Failure{QStringLiteral("no journal")});
    if (!noted.ok()) {
        // A move nobody could undo is taken back at once.
        if (!FileOps::moveNoReplace(target, *source).ok())
            log("TASIMA geri alinamadi: " + target);
        return QStringLiteral("Taşınamadı: ") + noted.error();
    }
    log("TASIMA " + *source + " -> " + target);
    return QStringLiteral("Taşındı: ") + target;
}

QString FileTools::rename(const QJsonObject& arguments)
{
    const std::optional<QString> old = ToolArgs::text(arguments, QStringLiteral("eski"));
    const std::optional<QString> wanted = ToolArgs::text(arguments, QStringLiteral("yeni"));
    if (!old || !wanted)
        return QStringLiteral("Eksik bilgi.");
    const QList<EatenFile> found = m_files.bellyMatches({*old});
    if (found.isEmpty())
        return '"' + *old + "\" karnında bulunamadı.";
    const EatenFile& record = found.first();
    if (hidden(record.path))
        return QStringLiteral("Bu dosya gizli görünüyor; adına dokunmuyorum.");
    const std::optional<QString> given = m_hands.store ? m_hands.store->rename(record, *wanted) : std::nullopt;
    if (!given)
        return QStringLiteral("Ad değiştirilemedi (aynı adda dosya olabilir).");
    return QStringLiteral("Yeni adı: ") + *given;
}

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
    for (int n = 1; n < 1000; ++n) {
        const QString folder = base + '/' + (n == 1 ? stamp : stamp + ' ' + QString::number(n));
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder;
        if (errno != EEXIST) {
            *error = describe(std::error_code(errno, std::generic_category()));
            return std::nullopt;
        }
    }
    *error = describe(std::make_error_code(std::errc::file_exists));
    return std::nullopt;
}

QString FileTools::write(const QJsonObject& arguments)
{
    if (!m_hands.power || !m_hands.power())
        return QString::fromUtf8(ToolCatalogue::kPowerOff);
    const std::optional<QString> target = homePath(ToolArgs::text(arguments, QStringLiteral("yol")));
    if (!target || *target == QDir::cleanPath(m_hands.home))
        return QStringLiteral("Yol ev klasörünün dışında ya da geçersiz.");
    const QString content = ToolArgs::text(arguments, QStringLiteral("icerik")).value_or(QString());
    // A folder is never written over: it would be copied whole as a backup
    // only for the write to fail.
    if (QFileInfo(*target).isDir())
        return QStringLiteral("Yazılamadı: ") + describe(std::make_error_code(std::errc::is_a_directory));
    const bool exists = FileOps::exists(*target);
    if (exists || !free(*target) || secret(*target)) {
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

    QString note;
    if (exists) {
        QString error;
        const std::optional<QString> folder = backupFolder(&error);
        const QString backup = folder ? *folder + '/' + Paths::lastComponent(*target) : QString();
        if (folder) {
            std::error_code copyError;
            // Links are copied as links: a backup never reaches outside the home.
            std::filesystem::copy(native(*target), native(backup),
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                                  copyError);
            if (copyError) {
                error = describe(copyError);
                std::filesystem::remove_all(native(*folder), copyError);
            }
        }
        if (!error.isEmpty())
            return QStringLiteral("Eski dosya yedeklenemediği için üstüne yazmadım: ") + error;
        log("YEDEK " + *target + " -> " + backup);
        note = QStringLiteral(" Eski hali yedeklendi: ") + backup;
    }

    std::error_code error;
    std::filesystem::create_directories(native(QFileInfo(*target).path()), error);
    if (error)
        return QStringLiteral("Yazılamadı: ") + describe(error);
    const Result<void> written = AtomicFile::write(*target, content.toUtf8());
    if (!written.ok())
        return QStringLiteral("Yazılamadı: ") + written.error();
    return QStringLiteral("Yazıldı: ") + *target + '.' + note;
}
