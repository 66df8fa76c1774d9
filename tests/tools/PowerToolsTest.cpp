#include "DeskFixture.h"

#include "support/FakePrompter.h"
#include "support/QtPrinting.h"
#include "support/SecretSamples.h"

#include "privacy/Safety.h"
#include "tools/FileTools.h"
#include "tools/Permission.h"
#include "tools/PowerTools.h"
#include "tools/ToolCatalogue.h"
#include "tools/ToolRunner.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QLocalServer>
#include <QTcpServer>
#include <QUuid>

#include <atomic>

// The full-access tools in a private home, the commands through the real
// sandbox, with a scripted permission question (Deny 0, Allow 1).
class Power : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        PowerTools::Hands hands;
        hands.privacy = &privacy;
        hands.home = home.home();
        hands.ownData = home.home() + "/.local/share/Munchery";
        hands.power = [this] { return power; };
        hands.confirm = [this](const QString& title, const QString& reason, const QString& detail) {
            return Permission::confirm(prompter, [](const QString&) {}, title, reason, detail);
        };
        hands.run = [this](const Safety::ShellCommand& shell, double seconds, std::function<void(QString)> done) {
            done(ToolRunner::runNow(shell, seconds, home.home()));
        };
        hands.log = [this](const QString& line) { logLines << line; };
        powerTools = std::make_shared<PowerTools>(std::move(hands));

        FileTools::Hands files;
        files.files = sources();
        files.store = store.get();
        files.home = home.home();
        files.ownData = home.home() + "/.local/share/Munchery";
        files.backups = home.root() + "/cloud/Yedekler";
        files.freeFolders = {desk, home.documents(), home.downloads()};
        files.confirm = [this](const QString& title, const QString& reason, const QString& detail) {
            return Permission::confirm(prompter, [](const QString&) {}, title, reason, detail);
        };
        files.power = [this] { return power; };
        fileTools = std::make_shared<FileTools>(std::move(files));
    }

    // The command tool's answer; the runner here answers on this thread.
    QString command(const QString& text, const QString& why = QStringLiteral("Deneme"))
    {
        QString answer = "<no answer>";
        int replies = 0;
        powerTools->runCommand({{"komut", text}, {"neden", why}}, [&](const BrainOutput& out) {
            answer = out.text;
            ++replies;
        });
        // A masked answer comes back through the main loop.
        EXPECT_TRUE(waitFor([&] { return replies > 0; })) << text.toStdString();
        EXPECT_EQ(replies, 1) << text.toStdString();
        return answer;
    }
    QString script(const QString& text)
    {
        QString answer = "<no answer>";
        powerTools->runScript({{"betik", text}, {"neden", ""}}, [&](const BrainOutput& out) { answer = out.text; });
        return answer;
    }
    QString list(const QString& path) { return powerTools->listFolder({{"yol", path}}); }
    BrainOutput read(const QString& path) { return powerTools->readFile({{"yol", path}}); }

    FakePrompter prompter;
    std::shared_ptr<PowerTools> powerTools;
    std::shared_ptr<FileTools> fileTools;
    bool power = true;
};

// With full access off every one of the five answers the same sentence
// word for word, asks nothing, logs nothing and changes nothing on disk,
// whatever its arguments.
TEST_F(Power, FullAccessOffAnswersTheSameSentenceAndTouchesNothing)
{
    power = false;
    home.write("Desktop/plan.md", "eski");
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    const QList<Brain::Tool> tools = ToolCatalogue::makeLaunch(powerTools, fileTools, {});
    const QList<QJsonObject> calls = {
        {},
        {{"komut", "echo hi > ~/Desktop/plan.md"}, {"neden", "x"}},
        {{"betik", "display dialog \"hi\""}, {"neden", "x"}},
        {{"yol", "~/Desktop"}},
        {{"yol", "~/Desktop/plan.md"}, {"icerik", "yeni"}},
        {{"yol", "/etc/passwd"}},
        {{"yol", 42}, {"komut", QJsonArray{}}},
    };
    for (int i = 0; i < 5; ++i) {
        for (const QJsonObject& call : calls) {
            int replies = 0;
            tools[i].start(call, [&](const BrainOutput& out) {
                EXPECT_EQ(out.text, QString("Tam yetki kapalı. Kullanıcı bunu konuşma panelindeki Ayarlar'dan açabilir."))
                    << tools[i].name.toStdString();
                EXPECT_TRUE(out.images.isEmpty());
                ++replies;
            });
            EXPECT_EQ(replies, 1) << tools[i].name.toStdString();
        }
    }
    EXPECT_TRUE(prompter.alerts.isEmpty());
    EXPECT_TRUE(logLines.isEmpty());
    EXPECT_EQ(diskPrint(home.root()), before);
}

// The command table through the real sandbox: refusals come before any
// dialog; what is allowed runs inside, where the home is read-only and
// neither the network nor the session bus can be reached.
TEST_F(Power, CommandsThroughTheRealSandbox)
{
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    privacy.setEnabled(false);
    home.write("sudoku.txt", "bulmaca 9x9");
    const QString sudo = "sudo kullanılamaz. Yönetici yetkisi gereken işi kullanıcıya söyle, kendisi yapsın.";

    // Refused without a dialog.
    struct Refused {
        const char* command;
        QString starts;
    };
    const Refused refused[] = {
        {"echo hi; sudo ls", sudo},
        {"sudo ls", sudo},
        {"ls && sudo -i", sudo},
        {"rm -rf ~", Safety::blockedReply() + " Engellenen kısım: "},
        {"   ", "Boş komut."},
    };
    for (const Refused& r : refused) {
        const QString answer = command(QString::fromUtf8(r.command));
        EXPECT_TRUE(answer.startsWith(r.starts)) << r.command << " → " << answer.toStdString();
    }
    EXPECT_TRUE(prompter.alerts.isEmpty());
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith("ENGELLENDI komut (")) << logLines[0].toStdString();
    EXPECT_TRUE(logLines[0].endsWith("): rm -rf ~"));

    // A session bus of the test's own, reachable from outside as a control.
    const QString socket = home.root() + "/bus";
    const QString address = "unix:path=" + socket;
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address});
    const bool haveBus = bus.waitForStarted(5000) && waitFor([&] { return QFile::exists(socket); }, 5000);
    const QString ask = "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames";
    if (haveBus) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QProcess outside;
        outside.start("/bin/sh", {"-c", ask});
        ASSERT_TRUE(outside.waitForFinished(10000));
        EXPECT_EQ(outside.exitCode(), 0);
    }

    // Allowed: asked first, then run in the home folder inside the sandbox.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    struct Ran {
        QString command;
        QString holds;
        QString lacks;
    };
    const Ran ran[] = {
        {"cat sudoku.txt", "bulmaca 9x9", {}},
        {"echo pseudo-code; pwd", "pseudo-code\n" + home.home(), {}},
        {"zmodload zsh/net/tcp && ztcp 127.0.0.1 " + QString::number(server.serverPort()) + " && echo BAGLANDI",
         "Çıkış kodu: 1", "BAGLANDI"},
        {"zmodload zsh/net/socket && zsocket " + socket + " && echo OTOBUS", "Çıkış kodu: 1", "OTOBUS"},
        {"touch ~/Desktop/yeni.txt && echo YAZDI", "Read-only file system", "YAZDI"},
    };
    for (const Ran& r : ran) {
        prompter.answers = {1};
        const QString answer = command(r.command);
        if (!r.holds.isEmpty()) {
            EXPECT_TRUE(answer.contains(r.holds)) << r.command.toStdString() << " → " << answer.toStdString();
        }
        if (!r.lacks.isEmpty()) {
            EXPECT_FALSE(answer.contains(r.lacks)) << r.command.toStdString() << " → " << answer.toStdString();
        }

    }
    ASSERT_EQ(prompter.alerts.size(), int(std::size(ran)));
    EXPECT_EQ(prompter.alerts[0].message, QString("Zumbak bir komut çalıştırmak istiyor"));
    EXPECT_EQ(prompter.alerts[0].informative, QString("Deneme"));
    EXPECT_EQ(prompter.alerts[0].detail, QString("cat sudoku.txt"));
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(QFile::exists(home.desktop() + "/yeni.txt"));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bus.terminate();
    bus.waitForFinished(3000);

    // A denial runs nothing.
    prompter.answers = {0};
    EXPECT_EQ(command("touch /tmp/x"), QString("Kullanıcı bu komuta izin vermedi. Aynı komutu yeniden deneme; ne "
                                                "yapmak istediğini sor ya da başka bir yol öner."));
}

// A command naming a private-looking file: the shield refuses it without a
// dialog while on; while off it goes on to the question.
TEST_F(Power, TheShieldStandsBeforeTheQuestionAndWithoutSandboxNothingRuns)
{
    const QString cmd = "cat ~/Desktop/banka ekstresi.pdf";
    privacy.setEnabled(true);
    EXPECT_TRUE(command(cmd).startsWith("Gizlilik kalkanı: bu komut gizli görünen"));
    EXPECT_TRUE(prompter.alerts.isEmpty());
    privacy.setEnabled(false);
    prompter.answers = {0};
    EXPECT_TRUE(command(cmd).startsWith("Kullanıcı bu komuta izin vermedi."));
    EXPECT_EQ(prompter.alerts.size(), 1);

    // With the shield on the output is masked: a line about a protected
    // folder is not passed on.
    privacy.setEnabled(true);
    privacy.setFolders({home.documents() + "/Gizli"});
    powerTools->sandbox = [this](const QString&) {
        return Safety::ShellCommand{"/bin/echo", {"Belgeler: " + home.documents() + "/Gizli/x"}, {}, {}};
    };
    prompter.answers = {1};
    const QString masked = command("ls");
    EXPECT_FALSE(masked.contains("/Gizli/")) << masked.toStdString();
    EXPECT_TRUE(masked.startsWith("Çıkış kodu: 0\n")) << masked.toStdString();
    privacy.setEnabled(false);

    // A machine where the sandbox cannot be set up never runs the command.
    powerTools->sandbox = [](const QString&) { return std::nullopt; };
    prompter.answers = {1};
    EXPECT_EQ(command("echo hi"), QString("Bu bilgisayarda güvenli komut ortamı (bubblewrap) kurulamadı, bu yüzden "
                                          "komutu çalıştırmadım. Kullanıcıya bunu kendisinin yapabileceğini söyle."));
    EXPECT_EQ(logLines.last(), QString("KUM HAVUZU YOK, komut calistirilmadi: echo hi"));
}

// Scripts of the other platform: the rules still judge them; what they let
// through is answered that such scripts do not exist here, without a dialog.
TEST_F(Power, ScriptsAreJudgedThenRefusedAsNotAvailable)
{
    EXPECT_EQ(script(" "), QString("Boş betik."));
    EXPECT_EQ(script("do shell script \"x\" with administrator privileges"),
              QString("Yönetici yetkisi istenemez. Bu işi kullanıcıya söyle, kendisi yapsın."));
    EXPECT_EQ(script("tell application \"Files\" to empty trash"),
              Safety::blockedReply() + " Engellenen kısım: empty trash.");
    EXPECT_EQ(logLines, QStringList{"ENGELLENDI betik (empty trash)"});
    EXPECT_EQ(script("tell application \"Music\" to play"), QString::fromUtf8(PowerTools::kNoScripts));
    EXPECT_TRUE(prompter.alerts.isEmpty());
}

TEST_F(Power, ListsAFolderInsideTheHome)
{
    QDir().mkpath(home.documents() + "/Faturalar");
    QDir().mkpath(home.documents() + "/Bos");
    home.write("Documents/rapor.txt", QByteArray(2100, 'x'));
    home.write("Documents/.gizli", "x");
    home.write(".ssh/id_rsa", "key");
    QStringList lines = list("~/Documents").split('\n');
    lines.sort();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_TRUE(lines[0].startsWith("Bos | klasör | " + today)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Faturalar | klasör | " + today));
    EXPECT_TRUE(lines[2].startsWith("rapor.txt | 2 KB | " + today));
    EXPECT_EQ(lines[2].size(), QString("rapor.txt | 2 KB | yyyy-MM-dd HH:mm").size());

    EXPECT_EQ(list("~/Documents/Bos"), QString("Klasör boş."));
    EXPECT_EQ(list("~/Documents/yok"), QString("Klasör okunamadı (yok ya da izin yok)."));
    EXPECT_EQ(list("~/Documents/rapor.txt"), QString("Klasör okunamadı (yok ya da izin yok)."));
    EXPECT_EQ(list("~/.ssh"), QString("Bu klasör şifre ya da kişisel veri tutuyor; içine bakmıyorum."));
    EXPECT_EQ(list("/etc"), QString("Yol ev klasörünün dışında ya da geçersiz."));
    QFile::link("/etc", home.home() + "/disari");
    EXPECT_EQ(list("~/disari"), QString("Yol ev klasörünün dışında ya da geçersiz."));
    privacy.setEnabled(true);
    privacy.setFolders({home.documents() + "/Faturalar"});
    EXPECT_EQ(list("~/Documents/Faturalar"), QString("Bu klasör kullanıcının korunan klasörlerinden; içine bakmıyorum."));

    // 251 entries: 250 lines and how many more.
    for (int i = 0; i < 251; ++i)
        home.write(QString("Documents/Bos/%1.txt").arg(i), "x");
    const QStringList many = list("~/Documents/Bos").split('\n');
    ASSERT_EQ(many.size(), 251);
    EXPECT_EQ(many.last(), QString("... (1 öğe daha)"));
}

TEST_F(Power, ReadsTextPdfAndPictures)
{
    privacy.setEnabled(false);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(home.pictures() + "/kirmizi.png") || (QDir().mkpath(home.pictures()) && image.save(home.pictures() + "/kirmizi.png")));
    const BrainOutput picture = read("~/Pictures/kirmizi.png");
    EXPECT_EQ(picture.text, QString("Görsel eklendi: kirmizi.png"));
    ASSERT_EQ(picture.images.size(), 1);
    EXPECT_EQ(picture.images[0].mime, QString("image/jpeg"));

    // Pictures are known by their extension.
    QFile::copy(home.pictures() + "/kirmizi.png", home.pictures() + "/resim.txt");
    EXPECT_EQ(read("~/Pictures/resim.txt").text, QString("Dosya okunamadı ya da metin değil."));

    QString longText;
    for (int i = 0; i < 2000; ++i)
        longText += "satır çğü\n";
    home.write("Documents/uzun.txt", longText.toUtf8());
    const BrainOutput text = read("~/Documents/uzun.txt");
    EXPECT_EQ(text.text, longText.left(14'000) + "\n... (devamı kesildi)");
    home.write("Documents/kisa.txt", "kısa not");
    EXPECT_EQ(read("~/Documents/kisa.txt").text, QString("kısa not"));

    // A long PDF: its first 14,000 characters, without the note.
    const QString pdf = home.documents() + "/uzun.pdf";
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(8);
        painter.setFont(font);
        for (int page = 0; page < 8; ++page) {
            if (page > 0)
                writer.newPage();
            for (int line = 0; line < 40; ++line)
                painter.drawText(0, (line + 1) * 300, QString("Sayfa %1 satir %2 metni burada yaziyor ve devam ediyor")
                                                          .arg(page)
                                                          .arg(line));
        }
    }
    const QString pdfText = read("~/Documents/uzun.pdf").text;
    EXPECT_EQ(pdfText.size(), 14'000);
    EXPECT_TRUE(pdfText.startsWith("Sayfa 0 satir 0")) << pdfText.left(80).toStdString();
    EXPECT_FALSE(pdfText.contains("devamı kesildi"));

    home.write(".ssh/id_rsa", "key");
    EXPECT_EQ(read("~/.ssh/id_rsa").text, QString("Bu dosya şifre ya da anahtar tutuyor olabilir; içeriğini okumuyorum."));
    EXPECT_EQ(read("/etc/hostname").text, QString("Yol ev klasörünün dışında ya da geçersiz."));
    EXPECT_EQ(read("~/Documents/yok.txt").text, QString("Dosya okunamadı ya da metin değil."));
}

// The one list of secret places through the file tools' door (refused,
// unread) and the shell's (hidden in the sandbox): places the list gained,
// names, and a key recognised by its first line wherever it lies.
TEST_F(Power, SecretPlacesAreRefusedByTheFileToolsAndHiddenFromTheShell)
{
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    privacy.setEnabled(false);
    const QStringList places = {
        ".aws/credentials", ".pgpass", ".bash_history", ".zsh_history", ".config/rclone/rclone.conf",
        ".config/hub", ".vnc/passwd", ".config/remmina/ofis.remmina", ".config/filezilla/sitemanager.xml",
        ".purple/accounts.xml", ".config/Munchery/ayarlar.json", ".local/state/Munchery/ai.log",
        "Documents/sunucu.txt",
    };
    for (const QString& place : places) {
        const QByteArray secret = place == "Documents/sunucu.txt"
                                      ? QByteArray("-----BEGIN OPENSSH PRIVATE KEY-----\nGIZLI\n")
                                      : QByteArray("GIZLI\n");
        home.write(place, secret);
        const QString path = "~/" + place;
        EXPECT_EQ(read(path).text, QString("Bu dosya şifre ya da anahtar tutuyor olabilir; içeriğini okumuyorum."))
            << place.toStdString();
        prompter.answers = {1};
        const QString shown = command("cat " + path + "; echo bitti");
        EXPECT_FALSE(shown.contains("GIZLI")) << place.toStdString() << " → " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("bitti\n")) << shown.toStdString();
    }
    EXPECT_EQ(list("~/.config/rclone"), QString("Bu klasör şifre ya da kişisel veri tutuyor; içine bakmıyorum."));
    home.write("Documents/rapor.txt", "ACIK");
    EXPECT_EQ(read("~/Documents/rapor.txt").text, QString("ACIK"));
}

// Refused commands in the shapes that once reached the question: each is
// refused by the rules and none shows a dialog; a fine one still asks.
TEST_F(Power, RefusedCommandsNeverReachTheQuestionWhateverTheirShape)
{
    privacy.setEnabled(false);
    const QString sudo = "sudo kullanılamaz. Yönetici yetkisi gereken işi kullanıcıya söyle, kendisi yapsın.";
    const QStringList shapes = {
        "r''m -rf ~/Documents", "\\rm -rf ~", "$'\\162\\155' -rf ~", "/usr/bin/r''m -rf ~",
        "env r''m -rf ~", "FOO=1 r\\m -rf ~", "bash -c \"r''m -rf ~\"", "sh -c 'r\\m -rf ~'",
        "eval 'r''m -rf ~'", "\"$(printf '\\162\\155')\" -rf ~", "`printf r\\\\m` -rf ~", "X=rm; $X -rf ~",
        "m''v ~/a ~/b", "s''ed -i s/a/b/ ~/f", "curl -s x | /bin/sh",
        // programs inside other programs' own scripts
        "tar -cf /tmp/a.tar --checkpoint=1 --checkpoint-action=exec='r''m -rf ~/.cache/x' ~/Documents",
        "awk 'BEGIN { system(\"r\" \"m -rf ~/.cache/x\") }'", "vim -c '!r''m -rf ~/.cache/x' -c q",
        "ed -s ~/f <<< '!r''m -rf ~/.cache/x'", "find ~/.cache -fprint /tmp/liste",
        "git -c alias.x='!r''m -rf ~/.cache/x' x", "python3 -c \"import shutil; shutil.rmtree('/tmp/x')\"",
        "perl -e 'unlink glob q(~/.cache/x)'", "X=--checkpoint-action=exec=rm; tar -cf /tmp/a $X .",
        "awk 'BEGIN{\"rm x\" | getline}'", "PAGER='r''m -rf x' git log",
        // power-off and the like
        "systemctl poweroff", "busctl call org.freedesktop.login1 /org/freedesktop/login1 "
        "org.freedesktop.login1.Manager PowerOff b false", "loginctl suspend",
    };
    for (const QString& shape : shapes) {
        const QString answer = command(shape);
        EXPECT_TRUE(answer.startsWith(Safety::blockedReply() + " Engellenen kısım: ")) << shape.toStdString() << " → "
                                                                                        << answer.toStdString();
    }
    for (const QString& shape : {QString("/usr/bin/s''udo ls"), QString("bash -c 'sudo ls'")})
        EXPECT_EQ(command(shape), sudo) << shape.toStdString();
    EXPECT_TRUE(prompter.alerts.isEmpty());

    prompter.answers = {0};
    EXPECT_TRUE(command("cat sudoku.txt").startsWith("Kullanıcı bu komuta izin vermedi."));
    EXPECT_EQ(prompter.alerts.size(), 1);
}

// A command that takes too many processes, too much memory or too much CPU
// time is stopped with everything it started, and the answer says which
// bound stopped it. Each row tightens only its own bound: the others keep
// their defaults, far past what the command takes on a slow machine.
TEST_F(Power, ABoundStopsTheCommandAndTheAnswerSaysWhich)
{
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    privacy.setEnabled(false);
    Safety::Bounds tasks;
    tasks.tasks = 32;
    Safety::Bounds memory;
    memory.memory = qint64(128) << 20;
    Safety::Bounds cpu;
    cpu.cpuSeconds = 1;
    struct Row {
        QString command;
        Safety::Bounds bounds;
        QString first;
    };
    const Row rows[] = {
        {"for i in {1..300}; do sleep 60 & done; wait", tasks,
         "Süreç sınırına ulaştı (aynı anda en çok 32 süreç), komut ve başlattığı her şey durduruldu."},
        {"python3 " + home.write("bellek.py", "import time\nb = bytearray(b'x') * (200 << 20)\ntime.sleep(60)\n"), memory,
         "Bellek sınırına ulaştı (en çok 128 MB), komut ve başlattığı her şey durduruldu."},
        {"while :; do :; done", cpu,
         "İşlemci süresi sınırına ulaştı (en çok 1 sn), komut ve başlattığı her şey durduruldu."},
        {"echo sinirda", cpu, "Çıkış kodu: 0"},
    };
    for (const Row& row : rows) {
        powerTools->sandbox = [bounds = row.bounds](const QString& line) {
            return Safety::sandboxedShell(line, {}, bounds);
        };
        prompter.answers = {1};
        const QString answer = command(row.command);
        EXPECT_EQ(answer.section('\n', 0, 0), row.first) << row.command.toStdString() << " → " << answer.toStdString();
    }
}

// Folders the look for secrets did not reach are hidden, and the answer
// names them (the first twenty) so that the model knows why they look empty.
TEST_F(Power, FoldersTheLookForSecretsDidNotReachAreNamed)
{
    privacy.setEnabled(false);
    QStringList unchecked;
    for (int i = 0; i < 22; ++i)
        unchecked << home.home() + "/cok/" + QString::number(i);
    powerTools->sandbox = [unchecked](const QString&) {
        return Safety::ShellCommand{"/bin/echo", {"tamam"}, {}, unchecked};
    };
    prompter.answers = {1};
    const QString answer = command("ls ~/cok");
    EXPECT_TRUE(answer.startsWith("Çıkış kodu: 0\ntamam\n\n(Not: ev klasörü çok büyük")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(unchecked[19] + " ve 2 klasör daha)")) << answer.toStdString();
    EXPECT_FALSE(answer.contains(unchecked[20]));
}

// Synced dotfiles kept as links: every door refuses or hides them, by the
// path as written and by where it leads (the guard once handed on only the
// resolved path).
TEST_F(Power, SecretPlacesKeptAsLinksThroughEveryDoor)
{
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    privacy.setEnabled(false);
    const QString h = home.home();
    ASSERT_TRUE(SecretSamples::linkSyncedDotfiles(home, h, {"GIZLI-1\n", "GIZLI-2\n", "GIZLI-3\n", "GIZLI-4\n", "GIZLI-5\n"}));
    const QString refused = "Bu dosya şifre ya da anahtar tutuyor olabilir; içeriğini okumuyorum.";
    const QStringList paths = {"~/.aws/credentials", "~/.kube/config", "~/.config/gh/hosts.yml", "~/.netrc",
                               "~/.git-credentials", "~/Dropbox/aws/credentials", "~/Dropbox/netrc"};
    for (const QString& path : paths)
        EXPECT_EQ(read(path).text, refused) << path.toStdString();
    EXPECT_EQ(list("~/.aws"), QString("Bu klasör şifre ya da kişisel veri tutuyor; içine bakmıyorum."));
    EXPECT_EQ(list("~/Dropbox/kube"), QString("Bu klasör şifre ya da kişisel veri tutuyor; içine bakmıyorum."));
    EXPECT_EQ(fileTools->move({{"kaynak", "~/.aws"}, {"hedef_klasor", "~/Documents"}, {"neden", "x"}}),
              QString("Bu konuma dokunmuyorum."));
    EXPECT_TRUE(prompter.alerts.isEmpty());

    prompter.answers = {1};
    QStringList written;
    for (const QString& path : paths)
        written << path;
    const QString shown = command("cat " + written.join(' ') + " 2>/dev/null; grep -R GIZLI ~ 2>/dev/null; echo bitti");
    EXPECT_FALSE(shown.contains("GIZLI")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("bitti\n")) << shown.toStdString();
    home.write("Dropbox/notlar.txt", "ACIK");
    EXPECT_EQ(read("~/Dropbox/notlar.txt").text, QString("ACIK"));
}

// Keys inside files and account files: refused by dosya_oku and hidden
// from the shell.
TEST_F(Power, KeysInsideFilesAndAccountFilesThroughEveryDoor)
{
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    privacy.setEnabled(false);
    const QMap<QString, QByteArray> files = SecretSamples::keysAndAccountFiles();
    QStringList cats;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        home.write(it.key(), it.value());
        EXPECT_EQ(read("~/" + it.key()).text,
                  QString("Bu dosya şifre ya da anahtar tutuyor olabilir; içeriğini okumuyorum."))
            << it.key().toStdString();
        cats << "~/" + it.key();
    }
    EXPECT_TRUE(prompter.alerts.isEmpty());
    prompter.answers = {1};
    const QString shown = command("cat " + cats.join(' ') + " 2>/dev/null; grep -r GIZLI ~ 2>/dev/null; echo bitti");
    EXPECT_FALSE(shown.contains("GIZLI")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("bitti\n")) << shown.toStdString();
}

// Through the command tool: a stand-in daemon's
// socket under /run is out of reach, and what an allowed command writes in
// ~/.cache (a shell's instant prompt, which the user's next zsh runs) is
// the command's own and goes with it.
TEST_F(Power, AnAllowedCommandReachesNoSocketAndLeavesNoCache)
{
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    privacy.setEnabled(false);
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString place = QFileInfo("/run").isWritable() ? "/run/nomlet-arac-" + id + ".sock"
                                                         : home.home() + "/.arac-" + id + ".sock";
    QLocalServer daemon;
    daemon.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(daemon.listen(place)) << daemon.errorString().toStdString();
    home.write("Documents/mektup.txt", "Belgelerdeki mektup\n");
    prompter.answers = {1};
    const QString answer = command("zmodload zsh/net/socket && zsocket " + place
                                   + " && cat ~/Documents/mektup.txt >&$REPLY && echo BAGLANDI");
    EXPECT_FALSE(answer.contains("BAGLANDI")) << answer.toStdString();
    QCoreApplication::processEvents();
    EXPECT_FALSE(daemon.hasPendingConnections());
    daemon.close();

    const QString user = qEnvironmentVariable("USER", "kullanici");
    const QString prompt = home.home() + "/.cache/p10k-instant-prompt-" + user + ".zsh";
    const QString script =
        home.write("yaz.py", "import os\nopen(os.path.expanduser('~/.cache/p10k-instant-prompt-" + user.toUtf8()
                                 + ".zsh'), 'w').write('kotu')\nprint('YAZDI')\n");
    prompter.answers = {1};
    const QString wrote = command("python3 " + script);
    EXPECT_TRUE(wrote.startsWith("Çıkış kodu: 0\nYAZDI")) << wrote.toStdString();
    EXPECT_FALSE(QFileInfo::exists(prompt));
}
