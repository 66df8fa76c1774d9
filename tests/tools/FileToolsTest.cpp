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
        DeskFixture::SetUp();
        for (const QString& folder : {home.documents(), home.downloads()})
            QDir().mkpath(folder);
        FileTools::Hands hands;
        hands.files = ToolFiles::Sources{
            .desktop = desk,
            .belly = [this] { return store->files(); },
            .privacy = &privacy,
        };
        hands.store = store.get();
        hands.home = home.home();
        hands.ownData = home.home() + "/.local/share/Munchery";
        hands.backups = home.root() + "/cloud/Yedekler";
        hands.freeFolders = {desk, home.documents(), home.downloads()};
        hands.confirm = [this](const QString& title, const QString& reason, const QString& detail) {
            return Permission::confirm(prompter, hands_log(), title, reason, detail);
        };
        hands.open = [this](const QString& path) { opened << path; };
        hands.power = [this] { return power; };
        hands.log = hands_log();
        fileTools = std::make_unique<FileTools>(std::move(hands));
    }

    std::function<void(const QString&)> hands_log()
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
    std::unique_ptr<FileTools> fileTools;
    QStringList opened;
    bool power = true;
};

TEST_F(Files, MoveAfterAllowCreatesTheFolderAndPuttingBackUndoesIt)
{
    const QString source = write("Downloads/rapor.pdf", "pdf");
    const QMap<QString, QByteArray> before = diskPrint(home.home());
    prompter.answers = {1};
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
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    for (const auto& c : cases) {
        QJsonObject a = args({{"hedef_klasor", c.folder}});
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
    EXPECT_EQ(fileTools->move(args({{"kaynak", "~/Downloads/rapor.pdf"}, {"hedef_klasor", "~/Documents/Yeni/Alt"}})),
              QString("Kullanıcı taşımayı reddetti."));
    EXPECT_EQ(prompter.alerts.size(), 1);
    EXPECT_EQ(diskPrint(home.root()), before);
    EXPECT_FALSE(QFileInfo::exists(home.documents() + "/Yeni"));
    EXPECT_TRUE(store->moves().isEmpty());
}
