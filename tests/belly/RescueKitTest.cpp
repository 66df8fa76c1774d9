/*
 * Runs the generated rescue script under real bash and checks where files end up, since it has to
 * work without the program. A Store writes the kit into its belly and is then destroyed, runScript
 * starts the script with a small environment of its own, and the tests read the home folder, the
 * printed text and the remaining journal lines. RescueRun supplies a home whose name is full of
 * shell syntax and remembers the journal copy's path for after the store is gone. The language
 * setting has to be in place before the Store is built, because the kit's text follows it.
 */
#include "BellyFixture.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"
#include "support/SettingsTestDoor.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

// Replaces the environment instead of adding to it, so HOME is the test's folder and not the real
// one. The working directory matters too: a command smuggled in through a path, such as "touch x",
// would leave its file there.
ProcessRunner::Result runScript(const QString& script, const QString& homeDir, const QString& cwd, bool testMode = true)
{
    ProcessRunner::Options o;
    o.program = QStringLiteral("/bin/bash");
    o.arguments = {script};
    o.workingDirectory = cwd;
    QStringList env{"HOME=" + homeDir, "PATH=/usr/bin:/bin"};
    // Left out just by the test that expects the script to notice a running program.
    if (testMode)
        env << QStringLiteral("NOMLET_TEST=1");
    o.environment = env;
    o.timeoutMs = 60000;
    return ProcessRunner::run(o);
}

QString text(const QByteArray& b)
{
    return QString::fromUtf8(b);
}

} // namespace

TEST(BellyRescueScript, PassesBashAndShellcheckWithAHostileBellyPath)
{
    QTemporaryDir dir;
    const QString script = dir.path() + "/kurtar.command";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The path holds a command substitution, a backtick, both kinds of quote and a backslash, each
    // of which would change the script if it were pasted in unquoted.
    f.write(Store::rescueScript("/home/a$(touch x)`b\"c'd\\e/.local/share/Munchery/Karin").toUtf8());
    f.close();
    EXPECT_TRUE(Store::rescueScript("/x").contains("\nLOCAL='/x'\n"));
    // Single quotes cannot hold a single quote, so it is written by closing the string, adding an
    // escaped quote and opening again: /a'b becomes '/a'\''b'.
    EXPECT_TRUE(Store::rescueScript("/a'b").contains("\nLOCAL='/a'\\''b'\n"));
    EXPECT_TRUE(Store::rescueScript("/x").endsWith("exit 0"));
    EXPECT_TRUE(Store::rescueScript("/x").startsWith("#!/bin/bash\n# Nomlet "));

    const auto tool = [](const QString& program, const QStringList& args) {
        ProcessRunner::Options o;
        o.program = program;
        o.arguments = args;
        return ProcessRunner::run(o);
    };
    // With -n bash parses the script without running it, so a quoting mistake shows up and nothing
    // is executed.
    const auto syntax = tool("/bin/bash", {"-n", script});
    EXPECT_TRUE(syntax.ok()) << syntax.stderrBytes.constData();
    const auto lint = tool("shellcheck", {"-s", "bash", script});
    // Tells a missing tool from a script with findings, which would both otherwise show up as a
    // failed lint.
    ASSERT_TRUE(lint.started) << "shellcheck is missing";
    EXPECT_TRUE(lint.ok()) << lint.stdoutBytes.constData();

    // The template itself is a file of the program's resources, readable by
    // the same tools.
    const QString shipped = QStringLiteral(NOMLET_SOURCE_DIR "/resources/kurtarma/geri-koy.sh");
    const auto templateLint = tool("shellcheck", {"-s", "bash", shipped});
    ASSERT_TRUE(QFileInfo(shipped).isFile());
    EXPECT_TRUE(templateLint.ok()) << templateLint.stdoutBytes.constData();
    QFile shippedFile(shipped);
    ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
    // The placeholder stands bare in the template because the quotes arrive with the value put in
    // its place. As a plain word it also leaves the template valid bash, so it can be linted as it
    // is.
    EXPECT_TRUE(shippedFile.readAll().contains("\nLOCAL=__LOCAL__\n"));
}

// A home folder whose name would run a command if the script pasted it
// between double quotes.
class RescueRun : public BellyTest {
protected:
    // The base SetUp has to run first, since home.root() and the settings are used right after it.
    void SetUp() override
    {
        BellyTest::SetUp();
        // The script's lines as the Turkish kit prints them.
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
        // The name has no slash in it, so it remains a single folder despite the shell syntax.
        h = home.root() + "/a$(touch x)`b\"c";
        for (const char* d : {"Desktop", "Documents/Okul", "Downloads", ".local/share/Munchery", "scratch"})
            QDir().mkpath(h + '/' + d);
    }
    // Writes a file below the hostile home, making its parent folders, and returns the absolute
    // path. The QFile closes when the function returns, so the bytes are on disk before a store or
    // script looks for them.
    QString put(const QString& rel, const QByteArray& bytes)
    {
        const QString p = h + '/' + rel;
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    // Passes its folders explicitly, so that the local belly, the one in Documents and the desktop
    // all lie below the hostile home.
    std::unique_ptr<Store> store()
    {
        return std::make_unique<Store>(h + "/.local/share/Munchery", h + "/Documents/Zumbakın Karnı", h + "/Desktop");
    }
    QString scriptOf(const Store& s) const { return s.rescueScriptPath(); }
    // The kit of a store that ate Desktop/a.txt.
    QString scriptAfterEatingOne()
    {
        auto s = store();
        put("Desktop/a.txt", "a");
        s->eat({h + "/Desktop/a.txt"});
        // The item has to be in the belly before the store goes away at the end of this function,
        // or the script would find nothing to put back.
        s->settle(0);
        return scriptOf(*s);
    }
    // The kit, with `journal` as its copy of the moves journal.
    QString scriptWithJournal(const QByteArray& journal)
    {
        // The store writes the kit and its own journal copy first; the copy is overwritten
        // afterwards, so the script meets exactly the given bytes.
        auto s = store();
        tsvPath = s->movesTsvURL();
        QFile tsv(tsvPath);
        EXPECT_TRUE(tsv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tsv.write(journal);
        return scriptOf(*s);
    }
    QString h;
    QString tsvPath;
};

TEST_F(RescueRun, BringsEverythingBackWithoutTheProgram)
{
    // Each entry has its own difficulty: a name that will be taken again, a dot-file, a subfolder,
    // another top folder, a nested name beyond ASCII, and a folder that will be gone.
    const QMap<QString, QByteArray> files{
        {"Desktop/rapor.pdf", "rapor"},       {"Desktop/.env", "dot"},
        {"Documents/Okul/tez.docx", "tez"},   {"Downloads/video.mov", "video"},
        {"Desktop/Proje/alt/iç.txt", "iç"},   {"Documents/Gone/eski.txt", "eski"},
    };
    QStringList eat;
    for (auto it = files.begin(); it != files.end(); ++it)
        put(it.key(), it.value());
    // Desktop/Proje is eaten as a folder, not as the file inside it, so it counts as one item and
    // the total is six.
    eat << h + "/Desktop/rapor.pdf" << h + "/Desktop/.env" << h + "/Documents/Okul/tez.docx"
        << h + "/Downloads/video.mov" << h + "/Desktop/Proje" << h + "/Documents/Gone/eski.txt";
    // This file already sits at its target and was never eaten. Recording the move is enough for
    // the script to carry it back to the desktop.
    const QString moved = put("Documents/Faturalar/fatura.pdf", "fatura");
    const QString hidden = put("Desktop/gizli.txt", "gizli");
    QString script;
    {
        auto s = store();
        s->eat(eat);
        s->settle(0);
        ASSERT_EQ(s->files().size(), 6);
        (void)s->recordMove("klasor", h + "/Desktop/fatura.pdf", moved);
        ASSERT_TRUE(Store::setHidden(hidden));
        (void)s->recordMove("gizle", hidden, hidden);
        script = scriptOf(*s);
    }
    // Done after eating, so the old place is taken again. The script must leave the user's new
    // file alone and put the eaten one beside it as "rapor 2.pdf".
    put("Desktop/rapor.pdf", "user's new");
    // With its old folder gone, eski.txt has nowhere to return to and is expected on the desktop.
    QDir(h + "/Documents/Gone").removeRecursively();

    const auto first = runScript(script, h, h + "/scratch");
    ASSERT_TRUE(first.ok()) << first.stderrBytes.constData();
    const QString out = text(first.stdoutBytes);
    // The count covers belly items alone. The file moved back and the one made visible come from
    // the journal and get lines of their own.
    EXPECT_TRUE(out.contains("Bitti. Karından geri konan: 6, taşınamayan: 0.\nHiçbir dosya silinmedi.\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Eski yerine kondu: " + h + "/Desktop/fatura.pdf"));
    EXPECT_TRUE(out.contains("Görünür yapıldı: " + hidden));
    EXPECT_EQ(read(h + "/Desktop/rapor.pdf"), "user's new");
    EXPECT_EQ(read(h + "/Desktop/rapor 2.pdf"), "rapor");
    EXPECT_EQ(read(h + "/Desktop/.env"), "dot");
    EXPECT_EQ(read(h + "/Documents/Okul/tez.docx"), "tez");
    EXPECT_EQ(read(h + "/Downloads/video.mov"), "video");
    EXPECT_EQ(read(h + "/Desktop/Proje/alt/iç.txt"), "iç");
    EXPECT_EQ(read(h + "/Desktop/eski.txt"), "eski");
    EXPECT_EQ(read(h + "/Desktop/fatura.pdf"), "fatura");
    // The hidden item's name was the list's last one, so the list file goes as well instead of
    // staying behind empty.
    EXPECT_FALSE(exists(h + "/Desktop/.hidden"));
    // Both journal lines were carried out, so none is left for a later run to repeat.
    EXPECT_EQ(read(h + "/Documents/Zumbakın Karnı/.hareketler.tsv"), QByteArray());
    // Nothing ran from the folder name.
    EXPECT_FALSE(exists(h + "/scratch/x"));
    EXPECT_FALSE(exists(home.root() + "/x"));

    // Running the kit twice must be harmless: the second run finds an empty belly, reports zeros
    // and still ends normally.
    const auto second = runScript(script, h, h + "/scratch");
    EXPECT_TRUE(text(second.stdoutBytes).endsWith("\nBitti. Karından geri konan: 0, taşınamayan: 0.\nHiçbir dosya silinmedi.\n"))
        << second.stdoutBytes.constData();

    // The program's next start follows what the script did.
    auto after = store();
    // The index on disk still listed six items when this store started; it drops them because they
    // are no longer in the belly.
    EXPECT_TRUE(after->files().isEmpty());
    // Only the hidden item's entry stays: its item is still where it was.
    ASSERT_EQ(after->moves().size(), 1);
    // The entry for fatura.pdf is gone because its target no longer exists, whereas a hidden
    // item's source and target are the same path, which is still there.
    EXPECT_EQ(after->moves().first().kind, "gizle");
}

TEST_F(RescueRun, ReplaysOnlySafeJournalLinesAndKeepsTheOthers)
{
    QDir().mkpath(home.root() + "/outside");
    // A real file inside the home serves as the source of most bad lines, so those lines fail
    // because of the rule under test and not because there is nothing to move.
    const QString victim = put("Documents/victim.txt", "v");
    const QString outside = home.root() + "/outside/o.txt";
    QFile(outside).open(QIODevice::WriteOnly);
    // The link lies inside the home but leads out of it, so a check of the path's text alone would
    // let it through.
    QFile::link(home.root() + "/outside", h + "/link");
    QDir().mkpath(h + "/.config/autostart");
    put(".ssh/id_ed25519", "key");
    QFile::link(h + "/.config/autostart", h + "/Documents/kisayol");
    const QString ok = put("Documents/F/ok.txt", "ok");
    const QStringList lines{
        "tasi\t" + h + "/Desktop/ok.txt\t" + ok,                            // replayed
        "tasi\t" + h + "/Desktop/../../evil.txt\t" + victim,                // ".." part
        "tasi\t" + home.root() + "/outside/stolen.txt\t" + victim,          // outside the home
        "tasi\t" + h + "/Desktop/from-outside.txt\t" + outside,             // source outside the home
        "tasi\t" + h + "/link/through-link.txt\t" + victim,                 // through a symbolic link
        "sil\t" + victim + "\t" + victim,                                  // not a kind the program writes
        "tasi\t" + victim,                                                  // two fields
        "tasi\t" + h + "/Desktop/x\t" + victim + "\textra",                 // four fields
        "tasi\t" + h + "/.config/autostart/evil.desktop\t" + victim,       // into a hidden folder: runs at log-in
        "tasi\t" + h + "/.config/new/evil.desktop\t" + victim,             // into a hidden folder yet to be made
        "tasi\t" + h + "/.bashrc\t" + victim,                              // a dot-file of the home
        "tasi\t" + h + "/Desktop/key\t" + h + "/.ssh/id_ed25519",           // out of a hidden folder
        "tasi\t" + h + "/Documents/kisayol/evil.desktop\t" + victim,       // a link to a hidden folder
        "gizle\t" + h + "/.config/autostart/x\t" + h + "/.config/autostart/x", // a hidden folder's list
    };
    const QString script = scriptWithJournal((lines.join('\n') + '\n').toUtf8());

    const auto r = runScript(script, h, h + "/scratch");
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    EXPECT_EQ(read(h + "/Desktop/ok.txt"), "ok");
    EXPECT_EQ(read(victim), "v");
    EXPECT_TRUE(exists(outside));
    EXPECT_FALSE(exists(home.root() + "/outside/through-link.txt"));
    EXPECT_FALSE(exists(home.root() + "/outside/stolen.txt"));
    // Hidden entries are listed too, because carrying out the "gizle" line would touch a dot-file
    // in this folder.
    EXPECT_EQ(QDir(h + "/.config/autostart").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // A refused line must not leave even the folder it would have needed.
    EXPECT_FALSE(exists(h + "/.config/new"));
    EXPECT_FALSE(exists(h + "/.bashrc"));
    EXPECT_EQ(read(h + "/.ssh/id_ed25519"), "key");
    // The thirteen refused lines stay in their original order and wording; just the first, which
    // was carried out, is gone.
    EXPECT_EQ(text(read(tsvPath)), QStringList(lines.mid(1)).join('\n') + '\n');
}

TEST_F(RescueRun, AGarbledJournalCopyIsSkippedLineByLine)
{
    put("Documents/crlf.txt", "c");
    put("Documents/ok.txt", "ok");
    QByteArray garbage = read(QStringLiteral(NOMLET_TEST_DATA_DIR "/hareketler-garbage.tsv"));
    // The stored sample cannot know the temporary home, so its marker is replaced before the
    // script sees it.
    garbage.replace("@HOME@", h.toUtf8());
    const QString script = scriptWithJournal(garbage);

    const auto r = runScript(script, h, h + "/scratch");
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    EXPECT_TRUE(text(r.stdoutBytes).contains("Eski yerine kondu: " + h + "/Desktop/ok.txt"));
    EXPECT_EQ(read(h + "/Desktop/ok.txt"), "ok");
    EXPECT_EQ(read(h + "/Documents/crlf.txt"), "c"); // its line ends in a carriage return: not a path
    // A line that was carried out leaves the copy, while the one with the carriage return stays,
    // so bad neighbours neither stop a good line nor get lost.
    EXPECT_FALSE(text(read(tsvPath)).contains("ok.txt"));
    EXPECT_TRUE(text(read(tsvPath)).contains("crlf.txt"));
}

TEST_F(RescueRun, RefusesWhileTheProgramRuns)
{
    const QString script = scriptAfterEatingOne();
    const QString fake = home.root() + "/nomlet";
    // A copy of sleep under this name gives a process called "nomlet" without starting the real
    // program.
    ASSERT_TRUE(QFile::copy("/bin/sleep", fake));
    QFile::setPermissions(fake, QFile::permissions("/bin/sleep"));
    QProcess running;
    running.start(fake, {"30"});
    ASSERT_TRUE(running.waitForStarted());
    QThread::msleep(100);

    const auto r = runScript(script, h, h + "/scratch", false);
    running.kill();
    running.waitForFinished();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(text(r.stdoutBytes).startsWith("Önce Nomlet'i kapat (sistem tepsisindeki simge › Çık), sonra bu dosyayı yeniden aç."));
    // The refusal has to come before the first move, so the eaten file is still in the belly.
    EXPECT_FALSE(exists(h + "/Desktop/a.txt"));
}

// The script speaks the kit's language: an English kit prints English.
TEST_F(RescueRun, AnEnglishKitSpeaksEnglish)
{
    // Overrides the Turkish set by the fixture, and does so before the store exists, since that is
    // when the kit is written.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    const QString script = scriptAfterEatingOne();
    const QString source = text(read(script));
    EXPECT_TRUE(source.startsWith("#!/bin/bash\n# Nomlet rescue: ")) << source.left(200).toStdString();

    const auto r = runScript(script, h, h + "/scratch");
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    // Compares the whole output, so a single line left in the other language fails, as would an
    // extra message.
    EXPECT_EQ(text(r.stdoutBytes), "Put back: " + h + "/Desktop/a.txt\n\n"
                                   "Done. Put back from the belly: 1, could not move: 0.\nNo file was deleted.\n");

    ProcessRunner::Options o;
    o.program = QStringLiteral("/bin/bash");
    o.arguments = {script};
    // HOME is missing here on purpose: even this early refusal has to speak the kit's language.
    o.environment = QStringList{"PATH=/usr/bin:/bin", "NOMLET_TEST=1"};
    const auto homeless = ProcessRunner::run(o);
    EXPECT_EQ(homeless.exitCode, 1);
    EXPECT_EQ(text(homeless.stdoutBytes), "HOME is not set; nothing is moved without knowing the home folder.\n");
}

TEST_F(BellyTest, KitIsWrittenInTheLanguageAndOnlyWhenChanged)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    QString script;
    QString readMe;
    {
        auto store = testStore();
        // The paths are copied out because the store is gone by the time the files are examined.
        script = store->rescueScriptPath();
        readMe = store->rescueReadMePath();
    }
    EXPECT_EQ(QFileInfo(script).fileName(), "Nomlet - Put Everything Back.command");
    EXPECT_EQ(QFileInfo(readMe).fileName(), "READ ME - Getting your files back.txt");
    // Qt keeps owner, current user, group and others in separate hex digits. The mask skips the
    // current user's digit, and 0x7055 means read, write and execute for the owner with read and
    // execute for the rest, or 755 in shell terms.
    EXPECT_EQ(QFile::permissions(script) & 0x7077, QFileDevice::Permissions(0x7055));
    const QStringList lines = QString::fromUtf8(read(readMe)).split('\n');
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], "THIS FOLDER IS NOMLET'S BELLY");
    EXPECT_TRUE(lines[1].isEmpty() && lines[4].isEmpty() && lines[11].isEmpty());
    EXPECT_EQ(lines[6], "1. Easiest: choose \"Put everything back\" from Nomlet's menu.");
    EXPECT_TRUE(lines[8].startsWith("   ") && lines[9].startsWith("   "));
    // The script on disk is exactly the generated text for the local belly, which is what lets a
    // later start tell whether it needs writing again.
    EXPECT_EQ(read(script), Store::rescueScript(app() + "/Karin").toUtf8());

    // Takes away the execute bits without touching the content. Changing permissions leaves the
    // modification time alone, so the next start can be seen to repair the mode without rewriting
    // the text.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QDateTime before = QFileInfo(script).lastModified();
    QThread::msleep(20);
    testStore();
    EXPECT_EQ(QFileInfo(script).lastModified(), before);
    EXPECT_EQ(QFile::permissions(script) & 0x7077, QFileDevice::Permissions(0x7055));
}

// Every slot is one without a record for the script: a note is followed only
// to a plain place inside the home, outside hidden folders, reached without
// a link. The rest lands on the Desktop; nothing is deleted, a .DS_Store item
// included.
TEST_F(RescueRun, PlantedNotesSendItemsToTheDesktop)
{
    QString script;
    QString here;
    {
        // The store makes the belly and the kit and is gone before the slots are planted, so it
        // cannot have a record of them.
        auto s = store();
        script = scriptOf(*s);
        here = s->cloudBellyDir();
    }
    QDir().mkpath(h + "/.config/autostart");
    QDir().mkpath(home.root() + "/outside");
    QDir().mkpath(h + "/Documents/satır\nsonu");
    ASSERT_TRUE(QFile::link(h + "/.config/autostart", h + "/Documents/kisayol"));
    struct Case {
        QString note;
        QString item;
        QString expected;
    };
    // The first four notes are refused and their items go to the desktop: a hidden folder, a place
    // outside the home, a way through a link, and a dot-file at the top of the home. The last four
    // are followed. Newlines within a folder name survive while the one ending the note is
    // dropped, a dot-file in an ordinary folder is fine, and "..iki" merely begins with two dots.
    const QList<Case> cases = {
        {h + "/.config/autostart/evil.desktop", "evil.desktop", h + "/Desktop/evil.desktop"},
        {home.root() + "/outside/x.sh", "x.sh", h + "/Desktop/x.sh"},
        {h + "/Documents/kisayol/link.desktop", "link.desktop", h + "/Desktop/link.desktop"},
        {h + "/.profile", ".profile", h + "/Desktop/.profile"},
        {h + "/Documents/Okul/tez.docx", "tez.docx", h + "/Documents/Okul/tez.docx"},
        {h + "/Documents/satır\nsonu/not.txt\n", "not.txt", h + "/Documents/satır\nsonu/not.txt"},
        {h + "/Documents/Okul/.DS_Store", ".DS_Store", h + "/Documents/Okul/.DS_Store"},
        {h + "/Documents/Okul/..iki", "..iki", h + "/Documents/Okul/..iki"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Pads the counter to seven digits, so the first slot is
        // C0000001-1111-1111-1111-111111111111, in the 8-4-4-4-12 form of a UUID.
        const QString slot = QString("Documents/Zumbakın Karnı/C%1-1111-1111-1111-111111111111").arg(++n, 7, 10, QChar('0'));
        put(slot + "/.eski-yer", c.note.toUtf8());
        // The item's content is its own name, so reading the expected place also proves that the
        // right item landed there.
        put(slot + '/' + c.item, c.item.toUtf8());
    }
    const auto r = runScript(script, h, h + "/scratch");
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    EXPECT_TRUE(text(r.stdoutBytes).contains("Bitti. Karından geri konan: 8, taşınamayan: 0.")) << r.stdoutBytes.constData();
    for (const Case& c : cases)
        EXPECT_EQ(read(c.expected), c.item.toUtf8()) << c.expected.toStdString();
    EXPECT_EQ(QDir(h + "/.config/autostart").entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(home.root() + "/outside").entryList(QDir::Files | QDir::Hidden), QStringList());
    // The emptied slots are gone from the belly as well, notes included.
    EXPECT_EQ(QDir(here).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// Without HOME every absolute path would count as inside the home.
TEST_F(RescueRun, RefusesWithoutAHome)
{
    const QString script = scriptAfterEatingOne();
    // The null string stands for HOME not being set, which is different from an empty value. "/"
    // would take in the whole disk, and a relative path depends on the working directory.
    for (const QString& value : {QString(), QString("/"), QString("relative/home")}) {
        ProcessRunner::Options o;
        o.program = QStringLiteral("/bin/bash");
        o.arguments = {script};
        o.workingDirectory = h + "/scratch";
        o.environment = QStringList{"PATH=/usr/bin:/bin", "NOMLET_TEST=1"};
        if (!value.isNull())
            *o.environment << "HOME=" + value;
        const auto r = ProcessRunner::run(o);
        EXPECT_EQ(r.exitCode, 1) << value.toStdString();
        EXPECT_TRUE(text(r.stdoutBytes).startsWith("HOME tanımlı değil")) << r.stdoutBytes.constData();
    }
    // Checked after the three refusals: none of them moved the item out of the belly.
    EXPECT_FALSE(exists(h + "/Desktop/a.txt"));
}

// Kept journal lines cost the same each: 4,000 of them take seconds, not minutes.
TEST_F(RescueRun, ManyKeptJournalLinesTakeLinearTime)
{
    QByteArray lines;
    // The targets under Documents/gone do not exist, so there is nothing to carry back and all
    // 4,000 lines have to be kept.
    for (int i = 0; i < 4000; ++i)
        lines += QString("tasi\t%1/Desktop/r%2.txt\t%1/Documents/gone/r%2.txt\n").arg(h).arg(i).toUtf8();
    const QString script = scriptWithJournal(lines);
    QElapsedTimer clock;
    clock.start();
    const auto r = runScript(script, h, h + "/scratch");
    const qint64 ms = clock.elapsed();
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    std::printf("4,000 kept journal lines: %lld ms\n", static_cast<long long>(ms));
    // Only a guard: lines handled in quadratic time would take many minutes.
    EXPECT_LT(ms, 120000);
    EXPECT_EQ(read(tsvPath), lines); // kept as they were, in order
}
