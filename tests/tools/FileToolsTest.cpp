/*
 * Moves, writes, renames and opens files through FileTools and checks the answer, the question
 * asked and the disk. These tools share one store with the desk tools of the base fixture, so a
 * move made here can be put back there. A test sets prompter.answers before the call; each
 * question uses up one answer and is kept in prompter.alerts. The meanwhile hook runs between the
 * user's answer and the tool's next step. Refusals are proved by equal disk prints before and
 * after.
 */
#include "DeskFixture.h"

#include "support/FakePrompter.h"
#include "support/QtPrinting.h"

#include "tools/FileTools.h"
#include "tools/Permission.h"

#include <QRegularExpression>

// The file tools over the same real belly, with a scripted permission
// question (Deny is button 0, Allow button 1).
class Files : public DeskFixture {
protected:
    void SetUp() override
    {
        // Must come first: the Desktop path and the store used below are made there.
        DeskFixture::SetUp();
        for (const QString& folder : {home.documents(), home.downloads()})
            QDir().mkpath(folder);
        FileTools::Hands hands;
        hands.files = sources();
        hands.store = store.get();
        hands.home = home.home();
        hands.ownData = home.home() + "/.local/share/Munchery";
        // Lies under the root but outside the home, so a print of home.home() does not include
        // backups; tests that care about them print home.root().
        hands.backups = home.root() + "/cloud/Yedekler";
        hands.freeFolders = {desk, home.documents(), home.downloads()};
        // The answer is taken first, then meanwhile changes the disk, and only then does the tool
        // hear that it may go on. That puts the change in the gap between the paths shown to the
        // user and the paths used.
        hands.confirm = [this](const QString& title, const QString& reason, const QString& detail) {
            const bool allowed = Permission::confirm(prompter, logger(), title, reason, detail);
            if (meanwhile)
                meanwhile();
            return allowed;
        };
        // Records the path instead of opening a program.
        hands.open = [this](const QString& path) { opened << path; };
        // Read through a lambda, so a test can switch the power off after SetUp and the next call
        // sees it.
        hands.power = [this] { return power; };
        hands.log = logger();
        fileTools = std::make_unique<FileTools>(std::move(hands));
    }

    std::function<void(const QString&)> logger()
    {
        return [this](const QString& line) { logLines << line; };
    }

    QString write(const QString& relative, const QByteArray& bytes = "eski")
    {
        return home.write(relative, bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    static QJsonObject args(std::initializer_list<QPair<QString, QJsonValue>> pairs)
    {
        QJsonObject o;
        for (const auto& [key, value] : pairs)
            o.insert(key, value);
        return o;
    }

    FakePrompter prompter;
    // What happens on the disk while the user reads the question.
    std::function<void()> meanwhile;
    std::unique_ptr<FileTools> fileTools;
    QStringList opened;
    bool power = true;
};

TEST_F(Files, MoveAfterAllowCreatesTheFolderAndPuttingBackUndoesIt)
{
    const QString source = write("Downloads/rapor.pdf", "pdf");
    // Taken before the move, without the Raporlar folder, so putting back must remove that folder
    // too for the prints to match.
    const QMap<QString, QByteArray> before = diskPrint(home.home());
    prompter.answers = {1};
    // Paths may start with "~"; the question, the log and the answer show them in full.
    const QString answer = fileTools->move(args({{"kaynak", "~/Downloads/rapor.pdf"},
                                                 {"hedef_klasor", "~/Documents/Raporlar"},
                                                 {"neden", "Düzen için"}}));
    const QString target = home.documents() + "/Raporlar/rapor.pdf";
    EXPECT_EQ(answer, "Taşındı: " + target);
    EXPECT_EQ(read(target), QByteArray("pdf"));
    EXPECT_FALSE(QFile::exists(source));
    ASSERT_EQ(prompter.alerts.size(), 1);
    EXPECT_EQ(prompter.alerts[0].message, QString("Zumbak bir dosyayı taşımak istiyor"));
    EXPECT_EQ(prompter.alerts[0].informative, QString("Düzen için"));
    EXPECT_EQ(prompter.alerts[0].detail, source + "\n→ " + home.documents() + "/Raporlar");
    ASSERT_EQ(store->moves().size(), 1);
    EXPECT_TRUE(logLines.contains("TASIMA " + source + " -> " + target)) << logLines.join('\n').toStdString();

    // The desk tools undo a move made by the file tools, since both write to the same store.
    tools->putEverythingBack();
    store->settle(0);
    EXPECT_TRUE(store->moves().isEmpty());
    // The file is home again and the folder made for it is gone.
    EXPECT_EQ(diskPrint(home.home()), before);
}

TEST_F(Files, AFolderMovesWholeAndAMissingReasonStillAsks)
{
    write("Desktop/Proje/a.txt", "a");
    write("Desktop/Proje/alt/b.txt", "b");
    prompter.answers = {1};
    // An absolute source inside the home is accepted just like one with "~". The reason is left
    // out on purpose.
    EXPECT_EQ(fileTools->move(args({{"kaynak", desk + "/Proje"}, {"hedef_klasor", "~/Documents"}})),
              "Taşındı: " + home.documents() + "/Proje");
    EXPECT_EQ(read(home.documents() + "/Proje/alt/b.txt"), QByteArray("b"));
    ASSERT_EQ(prompter.alerts.size(), 1);
    EXPECT_FALSE(prompter.alerts[0].informative.isEmpty()); // the dialog's own words stand in
}

// Every refusal before the question: no dialog, nothing on disk changed.
TEST_F(Files, MoveRefusalsAskNothingAndChangeNothing)
{
    write("Downloads/rapor.pdf");
    write("Documents/Arsiv/rapor.pdf");
    write("Downloads/kredi kartı ekstresi.pdf");
    write(".ssh/id_rsa");
    QDir().mkpath(home.root() + "/outside");
    ASSERT_TRUE(QFile::link(home.root() + "/outside", home.home() + "/Desktop/disari"));
    const QString outside = "Yollar ev klasörünün içinde olmalı.";
    // The cases run through the reasons to refuse. Outside the home come a system path, /tmp, a
    // Desktop link that leads out, a path that climbs above the home and a missing source. After
    // them come the .ssh folder as source and as target, a file with a private name, a source that
    // does not exist and a namesake in the target folder.
    const struct {
        QString source, folder, answer;
    } cases[] = {
        {"/usr/bin/true", "~/Documents", outside},
        {"~/Downloads/rapor.pdf", "/tmp", outside},
        {"~/Downloads/rapor.pdf", "~/Desktop/disari", outside},
        {"~/Downloads/rapor.pdf", "~/../..", outside},
        {"", "~/Documents", outside},
        {"~/.ssh/id_rsa", "~/Documents", "Bu konuma dokunmuyorum."},
        {"~/Downloads/rapor.pdf", "~/.ssh", "Bu konuma dokunmuyorum."},
        {"~/Downloads/kredi kartı ekstresi.pdf", "~/Documents",
         "Bu dosya ya da klasör gizli görünüyor; Nomlet ona kendiliğinden dokunmaz. Kullanıcı isterse kendisi "
         "taşıyabilir."},
        {"~/Downloads/yok.pdf", "~/Documents", "Kaynak bulunamadı: " + home.downloads() + "/yok.pdf"},
        {"~/Downloads/rapor.pdf", "~/Documents/Arsiv", "Hedefte aynı adda bir dosya var; taşımadım."},
    };
    // Printed after the files and the link are in place, and from the root, so that the folder
    // outside the home is watched too.
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    for (const auto& c : cases) {
        QJsonObject a = args({{"hedef_klasor", c.folder}});
        // An empty source leaves the key out, so this case is a call without "kaynak", not one
        // with an empty path.
        if (!c.source.isEmpty())
            a.insert("kaynak", c.source);
        EXPECT_EQ(fileTools->move(a), c.answer) << c.source.toStdString() << " -> " << c.folder.toStdString();
    }
    EXPECT_TRUE(prompter.alerts.isEmpty());
    EXPECT_EQ(diskPrint(home.root()), before);
    EXPECT_TRUE(store->moves().isEmpty());
}

TEST_F(Files, ADeniedMoveLeavesTheDiskAsItWas)
{
    write("Downloads/rapor.pdf");
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    prompter.answers = {0};
    // Neither Yeni nor Alt exists. Folders may be made only after Allow, so a denied move must
    // leave no empty folder behind.
    EXPECT_EQ(fileTools->move(args({{"kaynak", "~/Downloads/rapor.pdf"}, {"hedef_klasor", "~/Documents/Yeni/Alt"}})),
              QString("Kullanıcı taşımayı reddetti."));
    EXPECT_EQ(prompter.alerts.size(), 1);
    EXPECT_EQ(diskPrint(home.root()), before);
    EXPECT_FALSE(QFileInfo::exists(home.documents() + "/Yeni"));
    EXPECT_TRUE(store->moves().isEmpty());
}

// A folder swapped for a link while the user reads the question: the user
// allowed a change in one place, so nothing changes in another. The paths
// are read again after the answer; what changes goes through folder handles
// reached without following a link.
TEST_F(Files, AFolderSwappedForALinkDuringTheQuestionChangesNothing)
{
    const QString outside = home.root() + "/outside";
    const QString keys = write(".ssh/authorized_keys", "gercek");
    // Returns the swap as a function to be run later. It copies both paths, since the parameters
    // are gone by then. The real folder is renamed with "-eski" at its end and a link takes its
    // old name, so the path the user read now leads somewhere else. ASSERT_TRUE returns only from
    // this inner function, which therefore has to return nothing.
    const auto swap = [this](const QString& folder, const QString& to) {
        return [=] {
            ASSERT_TRUE(QDir().rename(folder, folder + "-eski"));
            ASSERT_TRUE(QFile::link(to, folder));
        };
    };
    // Each case has three parts: before lays out the files, during is the swap, and call is the
    // tool. The calls to swap() in the table only build functions; the folders they rename are
    // made later, when before runs in the loop.
    const struct {
        const char* name;
        std::function<void()> before, during;
        std::function<QString()> call;
    } cases[] = {
        {"a move's target folder to outside the home",
         [&] {
             write("Downloads/rapor.pdf", "pdf");
             QDir().mkpath(home.documents() + "/Sirali");
             QDir().mkpath(outside);
         },
         swap(home.documents() + "/Sirali", outside),
         [&] { return fileTools->move(args({{"kaynak", "~/Downloads/rapor.pdf"}, {"hedef_klasor", "~/Documents/Sirali"}})); }},
        {"a move's source folder to the keys",
         [&] { write("Downloads/gelen/authorized_keys", "indirilen"); },
         swap(home.downloads() + "/gelen", home.home() + "/.ssh"),
         [&] {
             // The .ssh folder holds a file of the same name. Once gelen is a link to it, the
             // allowed path would reach the real keys instead of the downloaded file.
             return fileTools->move(
                 args({{"kaynak", "~/Downloads/gelen/authorized_keys"}, {"hedef_klasor", "~/Documents"}}));
         }},
        {"an overwrite's folder to the keys",
         [&] { write("Documents/anahtar/authorized_keys", "eski"); },
         swap(home.documents() + "/anahtar", home.home() + "/.ssh"),
         [&] {
             // Here the swapped path would lead the new content into the real keys file, and its
             // old content into a backup.
             return fileTools->write(
                 args({{"yol", "~/Documents/anahtar/authorized_keys"}, {"icerik", "ssh-ed25519 SALDIRGAN"}}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Taken after the files are laid out and before the swap, so each case is compared with
        // its own starting point.
        const QMap<QString, QByteArray> keysBefore = diskPrint(home.home() + "/.ssh");
        // Set only around the call, so that the swap happens during this case's question and no
        // other.
        meanwhile = c.during;
        prompter.answers = {1};
        EXPECT_EQ(c.call(), QString::fromUtf8(FileTools::kChangedWhileAsking));
        meanwhile = nullptr;
        EXPECT_EQ(diskPrint(home.home() + "/.ssh"), keysBefore);
        EXPECT_EQ(read(keys), QByteArray("gercek"));
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_TRUE(store->moves().isEmpty());
    }
    // After the three cases the files are where the user would look for them: the report in
    // Downloads, the other two in the renamed folders with their old bytes.
    EXPECT_EQ(read(home.downloads() + "/rapor.pdf"), QByteArray("pdf"));
    EXPECT_EQ(read(home.downloads() + "/gelen-eski/authorized_keys"), QByteArray("indirilen"));
    EXPECT_EQ(read(home.documents() + "/anahtar-eski/authorized_keys"), QByteArray("eski"));
    // No backup folder either: the changed path is noticed before the old file would be copied.
    EXPECT_FALSE(QFileInfo::exists(home.root() + "/cloud/Yedekler"));
}

TEST_F(Files, ANewFileInAFreeFolderIsWrittenAtOnce)
{
    // The file is new and the Desktop is one of the free folders, so it is written without a
    // question; prompter.answers is left unset.
    EXPECT_EQ(fileTools->write(args({{"yol", "~/Desktop/plan.md"}, {"icerik", "# Plan\nçay"}})),
              "Yazıldı: " + desk + "/plan.md.");
    EXPECT_EQ(read(desk + "/plan.md"), QString("# Plan\nçay").toUtf8());
    // Without "icerik" the file is written empty, and the folders yeni and alt are made on the
    // way.
    EXPECT_EQ(fileTools->write(args({{"yol", "~/Documents/yeni/alt/not.txt"}})),
              "Yazıldı: " + home.documents() + "/yeni/alt/not.txt.");
    EXPECT_EQ(read(home.documents() + "/yeni/alt/not.txt"), QByteArray());
    EXPECT_TRUE(prompter.alerts.isEmpty());
    // Writing a file is not a move, so putting back has nothing to undo here.
    EXPECT_TRUE(store->moves().isEmpty());
}

// An overwrite keeps the old file in a backup folder of its own, even when
// two come within one second.
TEST_F(Files, AnOverwriteAsksAndBacksUpFirst)
{
    const QString target = write("Documents/plan.md", "v1");
    // One answer for each overwrite; both calls ask, though they are about the same file.
    prompter.answers = {1, 1};
    const QString first = fileTools->write(args({{"yol", "~/Documents/plan.md"}, {"icerik", "v2"}}));
    const QString second = fileTools->write(args({{"yol", "~/Documents/plan.md"}, {"icerik", "v3"}}));
    EXPECT_EQ(read(target), QByteArray("v3"));
    ASSERT_EQ(prompter.alerts.size(), 2);
    EXPECT_EQ(prompter.alerts[0].message, QString("Zumbak bir dosya yazmak istiyor"));
    EXPECT_EQ(prompter.alerts[0].informative,
              QString("Bu dosya zaten var; üstüne yazılacak. Eski hali önce Zumbakın Karnı › Yedekler klasörüne "
                      "kopyalanır."));
    // The detail is the full path, a blank line and the new content, so the user sees what will
    // replace the old file.
    EXPECT_EQ(prompter.alerts[0].detail, target + "\n\nv2");

    // The backup folder is named after the time down to the second. A number after a space is
    // allowed, as two overwrites within one second need different folders. The captured group is
    // the whole backup path, which is used below to read the file.
    const QRegularExpression shape("^Yazıldı: " + QRegularExpression::escape(target) + ". Eski hali yedeklendi: ("
                                   + QRegularExpression::escape(home.root() + "/cloud/Yedekler/")
                                   + "\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d( \\d+)?/plan\\.md)$");
    const QRegularExpressionMatch one = shape.match(first), two = shape.match(second);
    ASSERT_TRUE(one.hasMatch()) << first.toStdString();
    ASSERT_TRUE(two.hasMatch()) << second.toStdString();
    EXPECT_NE(one.captured(1), two.captured(1));
    // Each backup holds what its own overwrite replaced: the first v1, the second v2, while the
    // target ends as v3.
    EXPECT_EQ(read(one.captured(1)), QByteArray("v1"));
    EXPECT_EQ(read(two.captured(1)), QByteArray("v2"));
    EXPECT_TRUE(logLines.contains("YEDEK " + target + " -> " + one.captured(1))) << logLines.join('\n').toStdString();
}

TEST_F(Files, WritesThatAskForTheirPlaceOrName)
{
    const QString notFree = "Bu konum Masaüstü, Belgeler ya da İndirilenler değil.";
    // One answer per question, in order: .zshrc is allowed, id_rsa denied, uzun.txt allowed.
    prompter.answers = {1, 0, 1};
    EXPECT_EQ(fileTools->write(args({{"yol", "~/.zshrc"}, {"icerik", "export A=1"}})),
              "Yazıldı: " + home.home() + "/.zshrc.");
    // Taken after the allowed write, so that only the denied one is compared.
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    EXPECT_EQ(fileTools->write(args({{"yol", "~/Desktop/id_rsa"}, {"icerik", "x"}})),
              QString("Kullanıcı bu dosyanın yazılmasına izin vermedi."));
    EXPECT_EQ(diskPrint(home.root()), before);
    ASSERT_EQ(prompter.alerts.size(), 2);
    EXPECT_EQ(prompter.alerts[0].informative, notFree);
    // The Desktop is a free folder, so id_rsa is asked about for its name and the dialog must give
    // another reason than the place.
    EXPECT_NE(prompter.alerts[1].informative, notFree);
    // The dialog shows the content's start only.
    EXPECT_EQ(fileTools->write(args({{"yol", "~/Music/uzun.txt"}, {"icerik", QString(2000, 'a')}})),
              "Yazıldı: " + home.home() + "/Music/uzun.txt.");
    // Of 2000 letters the dialog shows 1500, though the write itself was given all of them.
    EXPECT_EQ(prompter.alerts[2].detail, home.home() + "/Music/uzun.txt\n\n" + QString(1500, 'a'));
}

// Refusals of the writer: no dialog, nothing on disk changed.
TEST_F(Files, WriteRefusalsChangeNothing)
{
    write("Documents/plan.md", "v1");
    QDir().mkpath(home.root() + "/outside");
    ASSERT_TRUE(QFile::link(home.root() + "/outside", desk + "/disari"));
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    const QString outside = "Yol ev klasörünün dışında ya da geçersiz.";
    // A path outside the home, one through a link, one that climbs out, an empty one and the home
    // folder itself all get the same answer, and so does a missing path below.
    for (const QString& path : {QString("/tmp/x.txt"), QString("~/Desktop/disari/x.txt"), QString("~/../x.txt"),
                                QString(""), QString("~")})
        EXPECT_EQ(fileTools->write(args({{"yol", path}, {"icerik", "x"}})), outside) << path.toStdString();
    EXPECT_EQ(fileTools->write(args({{"icerik", "x"}})), outside);
    // A folder is not written over, nor copied as a backup.
    EXPECT_TRUE(fileTools->write(args({{"yol", "~/Documents"}, {"icerik", "x"}})).startsWith("Yazılamadı: "));

    // The power is checked before the path: /etc/passwd and the empty path now get the answer
    // about the power and not the one about the place.
    power = false;
    for (const QString& path : {QString("~/Desktop/yeni.txt"), QString("/etc/passwd"), QString("")})
        EXPECT_EQ(fileTools->write(args({{"yol", path}, {"icerik", "x"}})),
                  QString("Tam yetki kapalı. Kullanıcı bunu konuşma panelindeki Ayarlar'dan açabilir."));
    EXPECT_TRUE(prompter.alerts.isEmpty());
    EXPECT_EQ(diskPrint(home.root()), before);
}

TEST_F(Files, AnOverwriteWhoseBackupFailsWritesNothing)
{
    const QString target = write("Documents/plan.md", "v1");
    // A file where the backup folder should be: no backup can be made.
    QDir().mkpath(home.root() + "/cloud");
    QFile blocker(home.root() + "/cloud/Yedekler");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    // The user allows the overwrite, so the failed backup is the only thing that stops it.
    prompter.answers = {1};
    const QString answer = fileTools->write(args({{"yol", "~/Documents/plan.md"}, {"icerik", "v2"}}));
    EXPECT_TRUE(answer.startsWith("Eski dosya yedeklenemediği için üstüne yazmadım: ")) << answer.toStdString();
    // The answer must go on after the fixed words and give some cause.
    EXPECT_GT(answer.size(), QString("Eski dosya yedeklenemediği için üstüne yazmadım: ").size());
    // Equal prints show that plan.md still holds v1 and that the blocking file was left alone.
    EXPECT_EQ(diskPrint(home.root()), before);
}

TEST_F(Files, RenamingABellyItemKeepsItsExtension)
{
    file("rapor.pdf");
    file("kredi kartı ekstresi.pdf");
    // Both go in as one meal, which gives the renames below an ordinary item and a private one.
    store->eat({desk + "/rapor.pdf", desk + "/kredi kartı ekstresi.pdf"});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 2);
    EXPECT_EQ(fileTools->rename(args({{"eski", "rapor.pdf"}, {"yeni", "Rapor Final.pdf"}})),
              QString("Yeni adı: Rapor Final.pdf"));
    // A slash becomes a space, and the old extension is added when the new name has none: "Q1/Q2"
    // becomes "Q1 Q2.pdf". Each rename looks the item up by the name the last one gave it.
    EXPECT_EQ(fileTools->rename(args({{"eski", "Rapor Final.pdf"}, {"yeni", "Q1/Q2"}})), QString("Yeni adı: Q1 Q2.pdf"));
    // A missing new name is answered as missing information; the blank one further down gets
    // through that check and fails at the renaming itself.
    EXPECT_EQ(fileTools->rename(args({{"eski", "Q1 Q2.pdf"}})), QString("Eksik bilgi."));
    EXPECT_EQ(fileTools->rename(args({{"eski", "yok.pdf"}, {"yeni", "x"}})), QString("\"yok.pdf\" karnında bulunamadı."));
    EXPECT_EQ(fileTools->rename(args({{"eski", "kredi kartı ekstresi.pdf"}, {"yeni", "x"}})),
              QString("Bu dosya gizli görünüyor; adına dokunmuyorum."));
    EXPECT_EQ(fileTools->rename(args({{"eski", "Q1 Q2.pdf"}, {"yeni", "  "}})),
              QString("Ad değiştirilemedi (aynı adda dosya olabilir)."));
    // Spat out, it comes back under its new name.
    store->spit(store->files().mid(0, 1));
    store->settle(0);
    EXPECT_TRUE(QFile::exists(desk + "/Q1 Q2.pdf"));
}

TEST_F(Files, OpeningTakesTheFirstTwelve)
{
    // File i is 15 - i minutes old, so 14 is the newest and 00 the oldest. Asked for in rising
    // order, the twelve that open are 14 down to 03, and 02, 01 and 00 are left out.
    for (int i = 0; i < 15; ++i)
        file(QString("belge %1.txt").arg(i, 2, 10, QChar('0')), 15 - i);
    QStringList names;
    for (int i = 0; i < 15; ++i)
        names << QString("belge %1.txt").arg(i, 2, 10, QChar('0'));
    EXPECT_EQ(fileTools->open(call(names, "masaustu")), QString("12 dosya açıldı."));
    ASSERT_EQ(opened.size(), 12);
    EXPECT_EQ(opened.first(), desk + "/belge 14.txt"); // newest first, as the Desktop is listed
    // Emptied so that the check at the end sees only the two calls that find nothing.
    opened.clear();
    EXPECT_EQ(fileTools->open(call({"yok.txt"}, "masaustu")), QString("Bu adlarda dosya bulunamadı."));
    EXPECT_EQ(fileTools->open(call({"belge 01.txt"})), QString("Bu adlarda dosya bulunamadı.")); // not in the belly
    EXPECT_TRUE(opened.isEmpty());
}
