#include "QtPrinting.h"

#include "privacy/SecretPlaces.h"
#include "support/FifoGuard.h"
#include "support/SecretSamples.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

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
// with a private-key block wherever it lies; what only looks like one is
// not on the list.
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
        // by a private-key block: on the first line or further in
        "Documents/sunucu.txt", "Downloads/anahtar", "yedek/gpg.asc", "yedek/pkcs8", "Documents/alinti.txt",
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
        "history.txt", ".config/Munchery-eski/x", "Documents", "yok/olmayan.txt",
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

namespace {

const QByteArray kPkcs8 = "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n-----END PRIVATE KEY-----\n";
const QByteArray kCertificate = "-----BEGIN CERTIFICATE-----\nMIIDazCCAlOgAwIBAgIU\n-----END CERTIFICATE-----\n";

} // namespace

// A key inside a file (anywhere in its first 64 KB), and account files
// that hold logins: each is secret.
TEST_F(SecretPlacesTest, KeysInsideFilesAndAccountFilesAreSecret)
{
    const QString h = home.home();
    const QMap<QString, QByteArray> files = {
        // keys inside files, under names that say nothing
        {"Documents/proje-hizmet-hesabi.json",
         "{\n  \"type\": \"service_account\",\n  \"project_id\": \"p\",\n  \"private_key\": \"-----BEGIN PRIVATE "
         "KEY-----\\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\\n-----END PRIVATE KEY-----\\n\"\n}\n"},
        {"Documents/sunucu-zinciri.crt", kCertificate + kCertificate + kPkcs8},
        {"Downloads/pkcs12-cikti.txt",
         "Bag Attributes\n    localKeyID: 01 02\nsubject=CN = x\n\n" + kCertificate + "Bag Attributes\n" + kPkcs8},
        {"Documents/vpn/ofis.conf", "client\nremote vpn.example 1194\n<ca>\n" + kCertificate + "</ca>\n<key>\n" + kPkcs8
                                        + "</key>\n"},
        {"Documents/vpn/statik.conf",
         "<tls-auth>\n-----BEGIN OpenVPN Static key V1-----\n6acef03f62675b4b\n-----END OpenVPN Static key V1-----\n"
         "</tls-auth>\n"},
        {"Documents/uzun-notlar.txt", QByteArray(40 * 1024, 'x') + '\n' + kPkcs8},
        // the account files
        {".my.cnf", "[client]\npassword=x\n"},
        {".s3cfg", "[default]\nsecret_key = x\n"},
        {".authinfo", "machine imap.example login a password x\n"},
        {".msmtprc", "account default\npassword x\n"},
        {".local/share/TelegramDesktop/tdata/key_datas", "TDF$"},
        {".config/Signal/config.json", "{\"key\": \"00ff\"}"},
        {".config/Slack/Cookies", "SQLite format 3"},
        {".m2/settings.xml", "<settings><servers><server><password>x</password></server></servers></settings>"},
        {".config/doctl/config.yaml", "access-token: x\n"},
        {".config/configstore/firebase-tools.json", "{\"tokens\": {\"refresh_token\": \"x\"}}"},
        {".config/ngrok/ngrok.yml", "authtoken: x\n"},
        {"altyapi/terraform.tfstate", "{\"resources\": [{\"password\": \"x\"}]}"},
        {"Telegram/tdata/key_datas", "TDF$"},
        {"vpn/ev.ovpn", "client\nauth-user-pass sifre.txt\n"},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        home.write(it.key(), it.value());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_TRUE(SecretPlaces::isSecret(h + '/' + it.key())) << it.key().toStdString();

    // The walk the sandbox hides by finds the same.
    const QString real = QDir(h).canonicalPath();
    const SecretPlaces::Found found = SecretPlaces::find(real);
    const auto hidden = [&](const QString& path) {
        for (const QString& folder : found.folders) {
            if (path == folder || path.startsWith(folder + '/'))
                return true;
        }
        return found.files.contains(path);
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_TRUE(hidden(real + '/' + it.key())) << it.key().toStdString();

    // Past the first 64 KB a key is not looked for; a certificate alone, a
    // public key and a packed or media file are not keys.
    home.write("Documents/cok-uzun.txt", QByteArray(70 * 1024, 'x') + '\n' + kPkcs8);
    home.write("Documents/sadece-sertifika.crt", kCertificate + "-----BEGIN PUBLIC KEY-----\nMIIB\n");
    home.write("Pictures/resim.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + kPkcs8);
    home.write("Documents/anlatim.txt", "Özel anahtar dosyaları 'BEGIN ... PRIVATE KEY' satırıyla başlar.\n");
    for (const char* path : {"Documents/cok-uzun.txt", "Documents/sadece-sertifika.crt", "Pictures/resim.png",
                             "Documents/anlatim.txt"})
        EXPECT_FALSE(SecretPlaces::isSecret(h + '/' + path)) << path;
}

// Secret places kept as links (synced dotfiles) are
// secret as written and as resolved; the walk hides what they lead to, and
// walks a project linked in from outside the home, whose .env it hides.
TEST_F(SecretPlacesTest, LinkedSecretPlacesAreSecretAsWrittenAndAsResolved)
{
    const QString h = QDir(home.home()).canonicalPath();
    ASSERT_TRUE(SecretSamples::linkSyncedDotfiles(home, h,
                                                  {"[default]\naws_secret_access_key = GIZLI\n", "token: GIZLI\n",
                                                   "oauth_token: GIZLI\n", "machine x password GIZLI\n",
                                                   "https://u:GIZLI@example.com\n"}));
    home.write("Dropbox/notlar.txt", "acik\n");

    // A project linked in from outside the home, and a .env kept as a link.
    const QString outside = QDir(home.root()).canonicalPath() + "/srv/proje";
    QDir().mkpath(outside + "/ayarlar");
    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"/.env", "TOKEN=GIZLI\n"},
                                      {"/ayarlar/sunucu.txt", kRsa},
                                      {"/README.md", "acik\n"}}) {
        QFile file(outside + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ASSERT_TRUE(QFile::link(outside, h + "/work"));
    home.write("paylasilan/ortam.txt", "TOKEN=GIZLI\n");
    QDir().mkpath(h + "/proje");
    ASSERT_TRUE(QFile::link(h + "/paylasilan/ortam.txt", h + "/proje/.env"));
    // A link into the system's folders is not walked, nor hidden.
    ASSERT_TRUE(QFile::link("/usr", h + "/sistem"));

    // As written and as resolved, at the one shared check.
    for (const char* path : {"/.aws/credentials", "/Dropbox/aws/credentials", "/.kube/config", "/Dropbox/kube/config",
                             "/.config/gh/hosts.yml", "/Dropbox/gh/hosts.yml", "/.netrc", "/Dropbox/netrc",
                             "/.git-credentials", "/Dropbox/git-credentials", "/Dropbox/aws/yeni-dosya",
                             "/work/.env", "/proje/.env"})
        EXPECT_TRUE(SecretPlaces::isSecret(h + path)) << path;
    EXPECT_FALSE(SecretPlaces::isSecret(h + "/Dropbox/notlar.txt"));
    EXPECT_FALSE(SecretPlaces::isSecret(h + "/work/README.md"));

    const SecretPlaces::Found found = SecretPlaces::find(h);
    for (const char* folder : {"/Dropbox/aws", "/Dropbox/kube", "/Dropbox/gh"})
        EXPECT_TRUE(found.folders.contains(h + folder)) << folder << ": " << found.folders.join(", ").toStdString();
    for (const QString& file : {h + "/Dropbox/netrc", h + "/Dropbox/git-credentials", h + "/paylasilan/ortam.txt",
                                outside + "/.env", outside + "/ayarlar/sunucu.txt"})
        EXPECT_TRUE(found.files.contains(file)) << file.toStdString() << ": " << found.files.join(", ").toStdString();
    EXPECT_FALSE(found.files.contains(outside + "/README.md"));
    EXPECT_FALSE(found.files.contains(h + "/Dropbox/notlar.txt"));
    for (const QString& path : found.folders + found.files + found.unchecked)
        EXPECT_FALSE(path.startsWith("/usr")) << path.toStdString();
    EXPECT_TRUE(found.unchecked.isEmpty()) << found.unchecked.join(", ").toStdString();
}

// A whole ~/.config kept in a dotfiles folder: what the list names under
// it is secret where it really lies.
TEST_F(SecretPlacesTest, AConfigFolderKeptElsewhereKeepsItsSecrets)
{
    const QString h = QDir(home.home()).canonicalPath();
    home.write("dotfiles/config/gh/hosts.yml", "oauth_token: GIZLI\n");
    home.write("dotfiles/config/rclone/rclone.conf", "pass = GIZLI\n");
    home.write("dotfiles/config/gedit/ayar", "acik\n");
    QDir(h + "/.config").removeRecursively();
    ASSERT_TRUE(QFile::link(h + "/dotfiles/config", h + "/.config"));

    EXPECT_TRUE(SecretPlaces::isSecret(h + "/dotfiles/config/gh/hosts.yml"));
    EXPECT_TRUE(SecretPlaces::isSecret(h + "/.config/rclone/rclone.conf"));
    EXPECT_FALSE(SecretPlaces::isSecret(h + "/dotfiles/config/gedit/ayar"));
    const SecretPlaces::Found found = SecretPlaces::find(h);
    EXPECT_TRUE(found.folders.contains(h + "/dotfiles/config/gh")) << found.folders.join(", ").toStdString();
    EXPECT_TRUE(found.folders.contains(h + "/dotfiles/config/rclone")) << found.folders.join(", ").toStdString();
    EXPECT_FALSE(found.folders.contains(h + "/dotfiles/config/gedit"));
}
