#include "QtPrinting.h"

#include "privacy/SecretPlaces.h"
#include "support/FifoGuard.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const QByteArray kRsa = "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n-----END RSA PRIVATE KEY-----\n";

class SecretPlacesTest : public HomeTest {};

// Folders under `root` as if last changed an hour ago, so that a walk keeps
// what it read of them.
void age(const QString& root)
{
    const struct timespec hourAgo = {::time(nullptr) - 3600, 0};
    const struct timespec times[2] = {hourAgo, hourAgo};
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), times, AT_SYMLINK_NOFOLLOW);
    ::utimensat(AT_FDCWD, QFile::encodeName(root).constData(), times, 0);
}

} // namespace

// Where users keep secrets on Linux, by place and by name, and every file
// whose first line is a PEM private-key header wherever it lies; what only
// looks like one is not on the list.
TEST_F(SecretPlacesTest, TheListByPlaceNameAndFirstLine)
{
    const QString h = home.home();
    home.write("Documents/sunucu.txt", kRsa);
    home.write("Downloads/anahtar", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl\n");
    home.write("yedek/gpg.asc", "\xEF\xBB\xBF\n  -----BEGIN PGP PRIVATE KEY BLOCK-----\n");
    home.write("yedek/pkcs8", "-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIF\n");
    home.write("Documents/sertifika.crt", "-----BEGIN CERTIFICATE-----\nMIID\n");
    home.write("Documents/acik.txt", "-----BEGIN PUBLIC KEY-----\nMIIB\n");
    home.write("Documents/alinti.txt", "Anahtar böyle başlar:\n" + kRsa);
    home.write(".aws/credentials", "[default]\n");
    ASSERT_TRUE(QFile::link(h + "/.aws/credentials", h + "/Desktop/kisayol"));
    ASSERT_TRUE(QFile::link(h + "/Documents/sunucu.txt", h + "/Desktop/sunucu-kisayol"));

    const QStringList secret = {
        // keys, tokens and credentials
        ".ssh/id_ed25519", ".gnupg/pubring.kbx", ".aws/credentials", ".azure/msal_token_cache.json",
        ".config/gcloud/credentials.db", ".kube/config", ".docker/config.json", ".netrc", ".git-credentials",
        ".pgpass", ".config/gh/hosts.yml", ".config/hub", ".config/rclone/rclone.conf", ".npmrc",
        ".cargo/credentials.toml", ".config/containers/auth.json", ".vault-token",
        // remote desktops, file transfer, chat accounts
        ".vnc/passwd", ".config/tigervnc/passwd", ".local/share/remmina/ofis.remmina", ".config/remmina/remmina.pref",
        ".config/filezilla/sitemanager.xml", ".filezilla/recentservers.xml", ".purple/accounts.xml",
        // histories of shells and consoles
        ".bash_history", ".zsh_history", ".zhistory", ".histfile", ".sh_history", ".local/share/fish/fish_history",
        ".python_history", ".psql_history", ".mysql_history",
        // keyrings, password stores, browsers
        ".local/share/keyrings/login.keyring", ".password-store/banka.gpg", ".mozilla/firefox/p/logins.json",
        ".config/google-chrome/Default/Cookies",
        // by name wherever they lie
        "proje/.env", "proje/.env.local", "Keys/Server.PEM", "Documents/tls.key", "belgeler/id_rsa.pub",
        "Desktop/sertifika.p12", "Documents/kasa.kdbx", "Documents/putty.ppk", "indirilen/credentials.json",
        // by the first line
        "Documents/sunucu.txt", "Downloads/anahtar", "yedek/gpg.asc", "yedek/pkcs8",
        // through a link
        "Desktop/kisayol", "Desktop/sunucu-kisayol",
        // the program's own folders
        ".local/share/Munchery/ai.log", ".config/Munchery/ayarlar.json", ".local/state/Munchery/DiagnosticReports",
        // an eaten key is a key still
        ".local/share/Munchery/Karin/3/id_ed25519",
    };
    for (const QString& path : secret)
        EXPECT_TRUE(SecretPlaces::isSecret(h + '/' + path)) << path.toStdString();
    const QStringList open = {
        "proje/.envrc", "Documents/rapor.pdf", ".config/gedit/x", "Documents/sertifika.crt", "Documents/acik.txt",
        "Documents/alinti.txt", "history.txt", ".config/Munchery-eski/x", "Documents", "yok/olmayan.txt",
        // the belly holds the user's own files, judged as any file is
        ".local/share/Munchery/Karin/3/rapor.txt",
    };
    for (const QString& path : open)
        EXPECT_FALSE(SecretPlaces::isSecret(h + '/' + path)) << path.toStdString();

    // A FIFO is not waited on.
    FifoGuard fifo(h + "/Documents/boru");
    EXPECT_FALSE(SecretPlaces::isSecret(h + "/Documents/boru"));
    EXPECT_FALSE(fifo.freed());
}

// The places of the standard XDG names count where the user's XDG
// variables put them.
TEST_F(SecretPlacesTest, PlacesFollowTheUsersXdgFolders)
{
    const QString h = home.home();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(h + "/ayarlar"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(h + "/veri"));
    for (const char* path : {"ayarlar/gh/hosts.yml", "ayarlar/rclone/rclone.conf", "veri/keyrings/login.keyring",
                             "veri/remmina/x.remmina", "ayarlar/Munchery/ayarlar.json", "veri/Munchery/hafiza.txt"})
        EXPECT_TRUE(SecretPlaces::isSecret(h + '/' + path)) << path;
    EXPECT_FALSE(SecretPlaces::isSecret(h + "/ayarlar/gedit/x"));
}

// The walk the sandbox hides by: folders whole, files one by one, links
// not followed; a folder changed since the last walk is read again; past
// its budget, what it did not read is named, for hiding.
TEST_F(SecretPlacesTest, TheWalkFindsThemAndNamesWhatItDidNotRead)
{
    const QString h = QDir(home.home()).canonicalPath();
    home.write(".ssh/id_rsa", kRsa);
    home.write("Documents/proje/sunucu.txt", kRsa);
    home.write("Documents/proje/.env", "TOKEN=x");
    home.write("Documents/rapor.txt", "rapor");
    home.write(".bash_history", "ls");
    home.write("Gizli/banka.txt", "x");
    QDir().mkpath(h + "/bos");
    ASSERT_TRUE(QFile::link(h + "/.ssh", h + "/Documents/ssh-kisayol"));

    home.write(".local/share/Munchery/ai.log", "x");
    home.write(".local/share/Munchery/Karin/1/yenen.txt", "x");

    SecretPlaces::Found found = SecretPlaces::find(h, {h + "/Gizli"});
    EXPECT_TRUE(found.folders.contains(h + "/.ssh")) << found.folders.join(", ").toStdString();
    for (const char* file : {"/Documents/proje/sunucu.txt", "/Documents/proje/.env", "/.bash_history",
                             "/.local/share/Munchery/ai.log"})
        EXPECT_TRUE(found.files.contains(h + file)) << file;
    EXPECT_FALSE(found.files.contains(h + "/Documents/rapor.txt"));
    EXPECT_FALSE(found.files.contains(h + "/.local/share/Munchery/Karin/1/yenen.txt"));
    EXPECT_FALSE(found.folders.contains(h + "/Gizli"));
    EXPECT_FALSE(found.files.contains(h + "/Documents/ssh-kisayol"));
    EXPECT_TRUE(found.unchecked.isEmpty());

    // What it read is kept; a key written since, in a folder it had read,
    // is found.
    age(h);
    found = SecretPlaces::find(h, {h + "/Gizli"});
    EXPECT_TRUE(found.files.contains(h + "/Documents/proje/sunucu.txt"));
    home.write("Documents/proje/yeni-anahtar", kRsa);
    found = SecretPlaces::find(h, {h + "/Gizli"});
    EXPECT_TRUE(found.files.contains(h + "/Documents/proje/yeni-anahtar"));
    EXPECT_TRUE(found.files.contains(h + "/.bash_history"));

    // A small budget: the folders it did not come to are named.
    for (int i = 0; i < 30; ++i)
        home.write(QString("cok/%1/x.txt").arg(i), "x");
    found = SecretPlaces::find(h + "/cok", {}, 10);
    EXPECT_FALSE(found.unchecked.isEmpty());
    EXPECT_LE(found.unchecked.size(), 30);
    for (const QString& folder : std::as_const(found.unchecked))
        EXPECT_TRUE(folder.startsWith(h + "/cok/")) << folder.toStdString();
}
