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
    "/.s3cfg", "/.config/doctl", "/.config/configstore", "/.config/ngrok", "/.ngrok2", "/.m2/settings.xml",
    "/.m2/settings-security.xml", "/.oci", "/.config/hcloud",
    // database, mail and news accounts
    "/.my.cnf", "/.mylogin.cnf", "/.authinfo", "/.msmtprc", "/.config/msmtp", "/.fetchmailrc", "/.config/aerc",
    // remote desktops, file transfer and chat accounts
    "/.vnc", "/.config/tigervnc", "/.remmina", "/.config/remmina", "/.local/share/remmina", "/.filezilla",
    "/.config/filezilla", "/.purple", "/.local/share/telegramdesktop", "/.var/app/org.telegram.desktop",
    "/.config/signal", "/.var/app/org.signal.signal", "/.config/slack", "/.var/app/com.slack.slack",
    "/.config/discord", "/.config/element",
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
    // Whole accounts: a VPN's keys inline, infrastructure state with every
    // password it made, an Electron program's cookies and saved logins.
    if (ends(".ovpn") || ends(".tfstate") || ends(".tfstate.backup") || is("cookies") || is("cookies-journal")
        || is("login data") || is("tdata"))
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
        // Telegram's account folder, wherever the program keeps it.
        if (lower.contains(QLatin1String("/tdata/")))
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

    // The places of the list in the home, and the program's own folders,
    // where links put them: a synced ~/.aws that is ~/Dropbox/aws, a
    // ~/.config kept in a dotfiles folder. What lies there is secret under
    // its real name too. Reads the links of the home, no file.
    void resolveLinks()
    {
        const QString home = QDir::cleanPath(Paths::home());
        QStringList written;
        for (const char* place : kPlaces)
            written << home + QLatin1String(place);
        for (const auto& [folder, standard] : xdg) {
            for (const char* place : kPlaces) {
                const QLatin1String text(place);
                if (QString(text).startsWith(standard + '/'))
                    written << folder + QString(text).mid(standard.size());
            }
        }
        const auto real = [](const QString& path) {
            const QString canonical = QFileInfo(path).canonicalFilePath();
            return canonical.isEmpty() ? QString() : QDir::cleanPath(canonical).toLower();
        };
        for (const QString& path : std::as_const(written)) {
            const QString canonical = QFileInfo(path).canonicalFilePath();
            const QString target = canonical.toLower();
            if (!canonical.isEmpty() && target != path.toLower() && !linked.contains(target)) {
                linked << target;
                linkedPaths << canonical;
            }
        }
        for (const QString& folder : QStringList(own)) {
            const QString target = real(folder);
            if (!target.isEmpty() && target != folder && !own.contains(target))
                own << target;
        }
        const QString realData = real(data);
        if (!realData.isEmpty() && realData != data) {
            otherData = realData;
            otherBelly = realData + QStringLiteral("/karin");
        }
    }

    // Whether `lower` (clean, lower-cased, absolute) lies where a secret
    // place of the home leads (resolveLinks).
    bool reached(const QString& lower) const
    {
        for (const QString& target : linked) {
            if (within(lower, target))
                return true;
        }
        return !otherData.isEmpty() && lower.startsWith(otherData + '/') && !within(lower, otherBelly);
    }

    QStringList linked;      // lower-cased
    QStringList linkedPaths; // the same as they are written on disk
    QString otherData;
    QString otherBelly;
};

// The labels of a PEM block that holds a private key: "-----BEGIN RSA
// PRIVATE KEY-----", "-----BEGIN PGP PRIVATE KEY BLOCK-----", OpenVPN's
// "-----BEGIN OpenVPN Static key V1-----".
bool privateLabel(const QByteArray& label)
{
    return label.endsWith("PRIVATE KEY") || label.endsWith("PRIVATE KEY BLOCK")
           || label.startsWith("OpenVPN Static key");
}

// Whether `bytes` hold the first line of a private-key block anywhere: a key
// file, a certificate bundle with its key after the certificate, a cloud
// service account's JSON ("private_key": "-----BEGIN PRIVATE KEY-----\n…"),
// a VPN configuration with its key inline.
bool privateKeyBlock(const char* bytes, qsizetype size)
{
    static constexpr char kBegin[] = "-----BEGIN ";
    constexpr qsizetype beginSize = sizeof kBegin - 1;
    const char* end = bytes + size;
    for (const char* at = bytes; end - at >= beginSize;) {
        const void* found = ::memmem(at, size_t(end - at), kBegin, beginSize);
        if (!found)
            return false;
        const char* label = static_cast<const char*>(found) + beginSize;
        const char* i = label;
        while (i < end && i - label < 64 && *i != '-' && *i != '\n' && *i != '\r')
            ++i;
        if (end - i >= 5 && std::memcmp(i, "-----", 5) == 0 && privateLabel(QByteArray(label, i - label)))
            return true;
        at = label;
    }
    return false;
}

// Files whose first bytes name a packed or media format: their bytes are no
// text, and a key in them could not be read as one.
bool packedOrMedia(const unsigned char* b, qsizetype n)
{
    const auto starts = [&](std::initializer_list<int> magic, qsizetype offset = 0) {
        if (n < offset + qsizetype(magic.size()))
            return false;
        qsizetype k = offset;
        for (const int byte : magic) {
            if (b[k++] != byte)
                return false;
        }
        return true;
    };
    return starts({0xFF, 0xD8, 0xFF}) || starts({0x89, 'P', 'N', 'G'}) || starts({'G', 'I', 'F', '8'})
           || starts({'R', 'I', 'F', 'F'}) || starts({'f', 't', 'y', 'p'}, 4) || starts({0x1A, 0x45, 0xDF, 0xA3})
           || starts({'O', 'g', 'g', 'S'}) || starts({'f', 'L', 'a', 'C'}) || starts({'I', 'D', '3'})
           || starts({'P', 'K', 3, 4}) || starts({0x1F, 0x8B}) || starts({0xFD, '7', 'z', 'X', 'Z'})
           || starts({0x28, 0xB5, 0x2F, 0xFD}) || starts({'B', 'Z', 'h'}) || starts({'7', 'z', 0xBC, 0xAF})
           || starts({0x7F, 'E', 'L', 'F'});
}

// How far into a file a private-key block is looked for.
constexpr qsizetype kKeyWindow = SecretPlaces::kKeyBytes;
// What is read first: enough to know a packed or media file by.
constexpr qsizetype kFirstRead = 4096;

bool readSome(int fd, char* into, qsizetype want, qsizetype* got)
{
    *got = 0;
    while (*got < want) {
        const ssize_t n = ::read(fd, into + *got, size_t(want - *got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *got += n;
    }
    return true;
}

bool keyAt(int fd)
{
    QByteArray buffer(kKeyWindow, Qt::Uninitialized);
    qsizetype first = 0;
    if (!readSome(fd, buffer.data(), kFirstRead, &first) || first == 0)
        return false;
    if (packedOrMedia(reinterpret_cast<const unsigned char*>(buffer.constData()), first))
        return false;
    qsizetype rest = 0;
    if (first == kFirstRead && !readSome(fd, buffer.data() + first, kKeyWindow - first, &rest))
        rest = 0;
    return privateKeyBlock(buffer.constData(), first + rest);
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

// What one walk found in a folder, kept while the folder stays as it was:
// the names of its entries by what they are. Kept by the path the walk
// reached the folder by, which a link may have written differently from
// where it lies.
struct Memo {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changedNs = 0;
    QString rules; // the rules it was judged by
    QStringList folders;
    QStringList secretFolders;
    QStringList secretFiles;
    QStringList links; // read again at every walk: where a link leads may change without the folder
};

// Where a link may lead the walk: not into the system's own folders, which
// hold no user's secrets and must never be hidden, nor above the walk.
bool followable(const QString& target, const QString& top)
{
    static const char* const kSystem[] = {"/proc", "/sys", "/dev", "/run", "/usr", "/etc", "/boot", "/bin",
                                          "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/var", "/snap",
                                          "/nix", "/gnu", "/opt"};
    if (target == QLatin1String("/") || within(top, target))
        return false;
    for (const char* system : kSystem) {
        if (within(target, QLatin1String(system)))
            return false;
    }
    return true;
}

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
    Rules rules = Rules::now();
    const QString written = QDir::cleanPath(path).toLower();
    if (rules.place(written))
        return true;
    rules.resolveLinks();
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString lower = real.isEmpty() ? written : QDir::cleanPath(real).toLower();
    if (rules.reached(written) || rules.reached(lower) || (!real.isEmpty() && rules.place(lower)))
        return true;
    return holdsPrivateKey(path);
}

Found find(const QString& root, const QStringList& skip, int budget, int ms, const std::atomic<bool>* stop)
{
    Found found;
    Rules rules = Rules::now();
    rules.resolveLinks();
    const QString signature = rules.own.join('\n') + '\n' + rules.data + '\n' + rules.otherData + '\n' + [&] {
        QStringList xdg;
        for (const auto& [folder, standard] : rules.xdg)
            xdg << folder + '=' + standard;
        return xdg.join('\n');
    }();
    QStringList skipped;
    for (const QString& folder : skip)
        skipped << QDir::cleanPath(folder);
    const auto skippedAt = [&](const QString& path) {
        for (const QString& folder : std::as_const(skipped)) {
            if (within(path, folder))
                return true;
        }
        return false;
    };

    const QString top = QDir::cleanPath(root);
    struct stat rootStat;
    if (::stat(QFile::encodeName(top).constData(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode))
        return found;
    if (rules.place(top.toLower())) {
        found.folders << top;
        return found;
    }
    // The places of the list that links keep elsewhere are hidden where they lie.
    for (const QString& target : std::as_const(rules.linkedPaths)) {
        const QFileInfo info(target);
        if (info.isDir())
            found.folders << target;
        else if (info.isFile())
            found.files << target;
    }
    // Folders changed within the last two seconds are not kept: a change in
    // the same tick of the file system's clock would not show.
    const qint64 settled = (QDateTime::currentMSecsSinceEpoch() - 2000) * 1'000'000;

    // A folder as the walk reached it (`written`, through links) and where it lies (`real`).
    struct Visit {
        QString written;
        QString real;
    };
    std::deque<Visit> queue{{top, top}};
    QSet<QString> roots{top};
    QSet<QPair<dev_t, ino_t>> followed;
    int spent = 0;
    QElapsedTimer clock;
    clock.start();
    // A link met in the walk: what it leads to is secret when the link is,
    // by its place or name as written, or when it is by where it leads; a
    // folder it leads to outside the walk (a project linked in from
    // elsewhere) is walked too, and a dot-folder's link (a ~/.config kept
    // in a dotfiles folder) is walked by the name it is reached by.
    const auto link = [&](const Visit& at, const QString& name) {
        const QString written = at.written + '/' + name;
        const QString target = QFileInfo(at.real + '/' + name).canonicalFilePath();
        if (target.isEmpty() || skippedAt(target))
            return;
        struct stat st;
        if (::stat(QFile::encodeName(target).constData(), &st) != 0)
            return;
        const bool secret = rules.place(written.toLower()) || rules.place(target.toLower());
        const bool outside = !within(target, top);
        if (S_ISREG(st.st_mode)) {
            if (secret || (outside && followable(target, top) && holdsPrivateKey(target)))
                found.files << target;
            return;
        }
        if (!S_ISDIR(st.st_mode))
            return;
        if (secret) {
            found.folders << target;
            return;
        }
        if (outside ? !followable(target, top) : !name.startsWith('.'))
            return;
        if (followed.contains({st.st_dev, st.st_ino}))
            return;
        if (int(followed.size()) >= kMostLinksFollowed) {
            if (outside)
                found.unchecked << target;
            return;
        }
        followed.insert({st.st_dev, st.st_ino});
        roots.insert(target);
        queue.push_back({written, target});
    };
    while (!queue.empty()) {
        const Visit visit = queue.front();
        queue.pop_front();
        const QString& folder = visit.real;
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
            const auto it = memos.constFind(visit.written);
            known = it != memos.constEnd() && it->device == st.st_dev && it->inode == st.st_ino
                    && it->changedNs == changed && it->rules == signature;
            if (known)
                memo = *it;
        }
        if (known) {
            ::close(fd);
            ++spent;
        } else {
            memo = Memo{st.st_dev, st.st_ino, changed, signature, {}, {}, {}, {}};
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
                    type = S_ISDIR(child.st_mode)   ? DT_DIR
                           : S_ISREG(child.st_mode) ? DT_REG
                           : S_ISLNK(child.st_mode) ? DT_LNK
                                                    : DT_UNKNOWN;
                }
                const QString entryName = QFile::decodeName(name);
                if (type == DT_LNK) {
                    memo.links << entryName;
                    continue;
                }
                if (type != DT_DIR && type != DT_REG)
                    continue;
                const bool secret = rules.place((visit.written + '/' + entryName).toLower())
                                    || (visit.written != folder && rules.place((folder + '/' + entryName).toLower()));
                if (type == DT_DIR)
                    (secret ? memo.secretFolders : memo.folders) << entryName;
                else if (secret || keyIn(::dirfd(dir), name))
                    memo.secretFiles << entryName;
            }
            ::closedir(dir);
            if (changed < settled) {
                QMutexLocker locked(&memoLock);
                if (memos.size() >= kMostMemos)
                    memos.clear();
                memos.insert(visit.written, memo);
            }
        }
        for (const QString& name : std::as_const(memo.secretFolders))
            found.folders << folder + '/' + name;
        for (const QString& name : std::as_const(memo.secretFiles))
            found.files << folder + '/' + name;
        for (const QString& name : std::as_const(memo.folders)) {
            const QString child = folder + '/' + name;
            if (!skipped.contains(child))
                queue.push_back({visit.written + '/' + name, child});
        }
        for (const QString& name : std::as_const(memo.links)) {
            ++spent;
            link(visit, name);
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
            const QString kept =
                folder.count('/') == deepest && !roots.contains(folder) ? QFileInfo(folder).path() : folder;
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
