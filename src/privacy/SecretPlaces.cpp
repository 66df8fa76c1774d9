#include "privacy/SecretPlaces.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <cstring>
#include <deque>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Matched anywhere in the lower-cased path, so "/.awsome" counts too.
const char* const kPlaces[] = {
    // keys, tokens and credentials of tools and services
    "/.ssh", "/.gnupg", "/.aws", "/.azure", "/.config/gcloud", "/.kube", "/.docker/config", "/.netrc",
    "/.git-credentials", "/.config/git/credentials", "/.pgpass", "/.config/gh", "/.config/hub", "/.config/rclone",
    "/.npmrc", "/.pypirc", "/.cargo/credentials", "/.gem/credentials", "/.config/containers/auth.json",
    "/.terraform.d/credentials", "/.vault-token", "/.subversion/auth", "/.pki", "/.config/op", "/.claude",
    // remote desktops, file transfer and chat accounts
    "/.vnc", "/.config/tigervnc", "/.remmina", "/.config/remmina", "/.local/share/remmina", "/.filezilla",
    "/.config/filezilla", "/.purple",
    // keyrings and password stores
    "/.local/share/keyrings", "/.local/share/kwalletd", "/.password-store", "/.config/keepassxc",
    "/.config/1password", "/.config/bitwarden",
    // browser and mail profiles: cookies, saved passwords, sessions
    "/.mozilla", "/.config/google-chrome", "/.config/chromium", "/.config/bravesoftware",
    "/.config/microsoft-edge", "/.config/vivaldi", "/.config/opera", "/.thunderbird",
};

// Names of secrets wherever they lie (lower-cased).
bool secretName(const QString& name)
{
    const auto is = [&](const char* text) { return name == QLatin1String(text); };
    const auto ends = [&](const char* text) { return name.endsWith(QLatin1String(text)); };
    const auto has = [&](const char* text) { return name.contains(QLatin1String(text)); };
    if (is(".env") || name.startsWith(QLatin1String(".env.")) || is("credentials.json"))
        return true;
    if (ends(".pem") || ends(".key") || ends(".p12") || ends(".pfx") || ends(".ppk") || ends(".kdbx"))
        return true;
    if (has("id_rsa") || has("id_dsa") || has("id_ecdsa") || has("id_ed25519"))
        return true;
    // Shell and console histories: what was typed, passwords on command lines included.
    return (name.startsWith('.') && (ends("history") || is(".histfile") || is(".lesshst"))) || is("fish_history");
}

bool within(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + '/'));
}

// The rules of one moment: the program's own folders and the user's XDG
// folders are read from the environment once, not per path.
struct Rules {
    QStringList own;
    // The data folder holds the belly too: the user's own files, eaten,
    // which are judged as any file is; the rest of it is the program's.
    QString data;
    QString belly;
    // (the user's folder, the standard name its places are listed under)
    QList<QPair<QString, QString>> xdg;

    static Rules now()
    {
        Rules rules;
        for (const QString& folder : {Paths::configDir(), Paths::stateDir()})
            rules.own << QDir::cleanPath(folder).toLower();
        rules.data = QDir::cleanPath(Paths::dataDir()).toLower();
        rules.belly = rules.data + QStringLiteral("/karin"); // the belly's folder, as belly/Store names it
        const QString home = QDir::cleanPath(Paths::home());
        const auto add = [&](const char* variable, const QString& standard) {
            const QString value = qEnvironmentVariable(variable);
            if (!QDir::isAbsolutePath(value))
                return;
            const QString folder = QDir::cleanPath(value).toLower();
            if (folder != (home + standard).toLower())
                rules.xdg.append({folder, standard});
        };
        add("XDG_CONFIG_HOME", QStringLiteral("/.config"));
        add("XDG_DATA_HOME", QStringLiteral("/.local/share"));
        return rules;
    }

    // `lower`: a clean, lower-cased absolute path.
    bool place(const QString& lower) const
    {
        for (const QString& folder : own) {
            if (within(lower, folder))
                return true;
        }
        if (lower.startsWith(data + '/') && !within(lower, belly))
            return true;
        if (secretName(lower.mid(lower.lastIndexOf('/') + 1)))
            return true;
        if (listed(lower))
            return true;
        for (const auto& [folder, standard] : xdg) {
            if (within(lower, folder) && listed(standard + lower.mid(folder.size())))
                return true;
        }
        return false;
    }

    static bool listed(const QString& lower)
    {
        if (!lower.contains(QLatin1String("/.")))
            return false;
        for (const char* place : kPlaces) {
            if (lower.contains(QLatin1String(place)))
                return true;
        }
        return false;
    }
};

// Whether `bytes` begin, after a byte-order mark and blank space, with a
// line like "-----BEGIN RSA PRIVATE KEY-----" or "-----BEGIN PGP PRIVATE
// KEY BLOCK-----".
bool privateKeyHeader(const char* bytes, qsizetype size)
{
    qsizetype i = 0;
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        i = 3;
    while (i < size && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    static constexpr char kBegin[] = "-----BEGIN ";
    constexpr qsizetype beginSize = sizeof kBegin - 1;
    if (size - i < beginSize || std::memcmp(bytes + i, kBegin, beginSize) != 0)
        return false;
    i += beginSize;
    const qsizetype label = i;
    while (i < size && bytes[i] != '-' && bytes[i] != '\n' && bytes[i] != '\r')
        ++i;
    if (size - i < 5 || std::memcmp(bytes + i, "-----", 5) != 0)
        return false;
    const QByteArray name(bytes + label, i - label);
    return name.endsWith("PRIVATE KEY") || name.endsWith("PRIVATE KEY BLOCK");
}

constexpr qsizetype kHeaderBytes = 256;

bool keyAt(int fd)
{
    char buf[kHeaderBytes];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    return n > 0 && privateKeyHeader(buf, n);
}

// A file of the folder `dir` opened without following a link or waiting on
// a FIFO.
bool keyIn(int dir, const char* name)
{
    const int fd = ::openat(dir, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool key = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && keyAt(fd);
    ::close(fd);
    return key;
}

// Reads over the network or through FUSE may hang: such mounts are not walked.
bool remote(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x01021997UL: // 9P
    case 0x73757245UL: // Coda
        return true;
    default:
        return false;
    }
}

// What one walk found in a folder, kept while the folder stays as it was.
struct Memo {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changedNs = 0;
    QString rules; // the rules it was judged by
    QStringList folders;
    QStringList secretFolders;
    QStringList secretFiles;
};

QMutex memoLock;
QHash<QString, Memo> memos;
constexpr qsizetype kMostMemos = 400'000;

qint64 nanoseconds(const struct timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

namespace SecretPlaces {

bool byPlace(const QString& path)
{
    if (path.isEmpty())
        return false;
    return Rules::now().place(QDir::cleanPath(path).toLower());
}

bool holdsPrivateKey(const QString& path)
{
    const RegularFile::Opened file = RegularFile::open(path, O_RDONLY);
    if (file.fd < 0)
        return false;
    const bool key = keyAt(file.fd);
    ::close(file.fd);
    return key;
}

bool isSecret(const QString& path)
{
    if (path.isEmpty())
        return false;
    const Rules rules = Rules::now();
    if (rules.place(QDir::cleanPath(path).toLower()))
        return true;
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty() && rules.place(real.toLower()))
        return true;
    return holdsPrivateKey(path);
}

Found find(const QString& root, const QStringList& skip, int budget, int ms, const std::atomic<bool>* stop)
{
    Found found;
    const Rules rules = Rules::now();
    const QString signature = rules.own.join('\n') + '\n' + rules.data + '\n' + [&] {
        QStringList xdg;
        for (const auto& [folder, standard] : rules.xdg)
            xdg << folder + '=' + standard;
        return xdg.join('\n');
    }();
    QStringList skipped;
    for (const QString& folder : skip)
        skipped << QDir::cleanPath(folder);

    const QString top = QDir::cleanPath(root);
    struct stat rootStat;
    if (::stat(QFile::encodeName(top).constData(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode))
        return found;
    if (rules.place(top.toLower())) {
        found.folders << top;
        return found;
    }
    // Folders changed within the last two seconds are not kept: a change in
    // the same tick of the file system's clock would not show.
    const qint64 settled = (QDateTime::currentMSecsSinceEpoch() - 2000) * 1'000'000;

    std::deque<QString> queue{top};
    int spent = 0;
    QElapsedTimer clock;
    clock.start();
    while (!queue.empty()) {
        const QString folder = queue.front();
        queue.pop_front();
        if (spent >= budget || clock.elapsed() >= ms || (stop && stop->load())) {
            found.unchecked << folder;
            continue;
        }
        const int fd = ::open(QFile::encodeName(folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue; // what this user cannot open, a command of this user cannot either
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            continue;
        }
        if (st.st_dev != rootStat.st_dev && remote(fd)) {
            ::close(fd);
            found.unchecked << folder;
            continue;
        }
        // A folder's time of change moves with every entry made, removed or renamed in it.
        const qint64 changed = nanoseconds(st.st_mtim);
        Memo memo;
        bool known = false;
        {
            QMutexLocker locked(&memoLock);
            const auto it = memos.constFind(folder);
            known = it != memos.constEnd() && it->device == st.st_dev && it->inode == st.st_ino
                    && it->changedNs == changed && it->rules == signature;
            if (known)
                memo = *it;
        }
        if (known) {
            ::close(fd);
            ++spent;
        } else {
            memo = Memo{st.st_dev, st.st_ino, changed, signature, {}, {}, {}};
            DIR* dir = ::fdopendir(fd);
            if (!dir) {
                ::close(fd);
                continue;
            }
            while (const dirent* entry = ::readdir(dir)) {
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                ++spent;
                unsigned char type = entry->d_type;
                if (type == DT_UNKNOWN) {
                    struct stat child;
                    if (::fstatat(::dirfd(dir), name, &child, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    type = S_ISDIR(child.st_mode) ? DT_DIR : S_ISREG(child.st_mode) ? DT_REG : DT_LNK;
                }
                // A link is not a place: what it leads to is judged where it lies.
                if (type != DT_DIR && type != DT_REG)
                    continue;
                const QString path = folder + '/' + QFile::decodeName(name);
                const bool secret = rules.place(path.toLower());
                if (type == DT_DIR)
                    (secret ? memo.secretFolders : memo.folders) << path;
                else if (secret || keyIn(::dirfd(dir), name))
                    memo.secretFiles << path;
            }
            ::closedir(dir);
            if (changed < settled) {
                QMutexLocker locked(&memoLock);
                if (memos.size() >= kMostMemos)
                    memos.clear();
                memos.insert(folder, memo);
            }
        }
        found.folders << memo.secretFolders;
        found.files << memo.secretFiles;
        for (const QString& child : std::as_const(memo.folders)) {
            if (!skipped.contains(child))
                queue.push_back(child);
        }
    }

    // Too many to hide one by one: their parents instead, deepest first.
    while (found.unchecked.size() > kMostUnchecked) {
        qsizetype deepest = 0;
        for (const QString& folder : std::as_const(found.unchecked))
            deepest = std::max(deepest, folder.count('/'));
        QStringList fewer;
        QSet<QString> seen;
        for (const QString& folder : std::as_const(found.unchecked)) {
            const QString kept = folder.count('/') == deepest && folder != top ? QFileInfo(folder).path() : folder;
            if (!seen.contains(kept)) {
                seen.insert(kept);
                fewer << kept;
            }
        }
        if (fewer.size() == found.unchecked.size())
            break;
        found.unchecked = fewer;
    }
    return found;
}

} // namespace SecretPlaces
