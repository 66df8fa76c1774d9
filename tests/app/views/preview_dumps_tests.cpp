// The developer's previews at launch, in a project folder of a private
// home: the files as listed, and nothing written without NOMLET_DEV=1.
#include "support/WidgetTestMain.h"

#include "ai/AIServer.h"
#include "chat/Chat.h"
#include "frame/views/FrameParts.h"
#include "devtools/views/PreviewDumps.h"
#include "platform/Defaults.h"

#include "support/DiskPrint.h"
#include "support/LaunchedApp.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <algorithm>

using namespace widgettest;

namespace {

// Runs the program on a private home with a project folder in it, moves the program's timers by
// hand and compares the files that appear in the folder. The setup runs before launch(), and so do
// the flag files and NOMLET_DEV in the tests that use them, so they are in place when the program
// starts. After launch, play() moves time forward, and files() and text() read what was written.
// The accessory list test launches nothing and reads the list directly.
class PreviewDumps : public LaunchedApp {
protected:
    void SetUp() override
    {
        options.ai = false;
        // No photo service: the photo check ends empty-handed without a request.
        AIServer::setUrl({});
        raw(Defaults::standard()).set("ses", false);
        // Creating Sources also creates the project folder above it, which the tests need because
        // QFile does not create missing folders. Sources stays empty, so files() does not report
        // it.
        QDir().mkpath(project + "/Sources");
    }
    void TearDown() override
    {
        // The base teardown runs while the variable is still set. Unsetting it afterwards keeps it
        // from leaking into the next test of the same process, such as the one that expects no
        // files without it.
        LaunchedApp::TearDown();
        qunsetenv("NOMLET_DEV");
    }
    void play(int ms)
    {
        // Small steps let the events raised by one timer run before the next timers fall due. The
        // time is rounded up to whole steps: play(19900) makes 199 of them, play(50) would make
        // one of 100.
        for (int done = 0; done < ms; done += 100) {
            timers->advance(100);
            QCoreApplication::processEvents();
        }
        spin(50);
    }
    QStringList files() const
    {
        QStringList out;
        // Only files are listed, with their path below the project, as in
        // "panel-goruntuleri/2-mac.png". The iterator promises no order, so the list is sorted
        // before it is compared.
        QDirIterator it(project, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(project).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    QString text(const QString& name) const
    {
        // A file that cannot be opened reads as an empty string. A check that some text is absent
        // therefore proves something only once the file is known to exist.
        QFile f(project + "/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString project = home.documents() + "/Nomlet";
};

TEST_F(PreviewDumps, FlagFilesAddTheirDumpsBesideTheAlwaysOnes)
{
    qputenv("NOMLET_DEV", "1");
    // The flags are empty files, closed when f goes out of scope. They stay in the folder, so
    // their four names belong to the expected list too.
    for (const char* flag : {"avatar-onizle", "ifade-onizle", "sunum-onizle", "cikti-onizle"}) {
        QFile f(project + "/" + flag);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    launch();
    // The hub pages are drawn as the demo film shows them, and the chat's own
    // flag comes back.
    Chat& chat = delegate->frame().services().get<Chat>();
    QList<bool> demo;
    // Repeated signals with the same mode collapse into one entry: true, true, false is kept as
    // true, false. Connected after launch(), so changes during the launch itself are not recorded.
    QObject::connect(&chat, &Chat::changed, [&] {
        if (demo.isEmpty() || demo.last() != chat.demoMode())
            demo << chat.demoMode();
    });
    play(20000);
    // Names inside cikti-onizleme; the loop below puts the folder in front of them.
    const QStringList outputs = {"belge-foto.docx", "belge-foto.pdf", "belge.docx", "belge.pdf", "foto-test.txt",
                                 "rapor-foto.html", "rapor.html", "sayfa-oku.txt", "sunum-foto.html",
                                 "sunum-foto.pptx", "sunum-kontrol.txt", "sunum.html", "sunum.pptx", "tablo.xlsx"};
    QStringList expected = {"avatar-onizle", "avatarlar.txt", "cikti-onizle", "durum.txt", "ifade-onizle",
                            "ifade-onizleme/acik.png", "ifade-onizleme/gulus-yan.png", "ifade-onizleme/gulus.png",
                            "ifade-onizleme/normal.png", "ifade-onizleme/yan-acik.png", "ifade-onizleme/yan.png",
                            "ikon-render.png", "onizleme-1.png", "onizleme-2.png", "ornek-sunum.pptx",
                            "panel-goruntuleri/1-belly.png", "panel-goruntuleri/2-mac.png",
                            "panel-goruntuleri/3-look.png", "panel-goruntuleri/4-settings.png",
                            "panel-goruntuleri/9-ayarlar-tam.png", "sunum-onizle"};
    for (const QString& o : outputs)
        expected << "cikti-onizleme/" + o;
    // List equality depends on order, so this list is sorted the same way as files().
    expected.sort();
    // Waits for the number of files, 21 and 14 outputs, and leaves the names to the next check.
    // With >= a surplus file ends the wait and shows up as a difference there, instead of running
    // into the time limit.
    ASSERT_TRUE(until([&] { return files().size() >= expected.size(); }, 90000)) << files().join(", ").toStdString();
    EXPECT_EQ(files(), expected) << files().join(", ").toStdString();
    // The mode went on once and off once, with no flicker between the pages.
    EXPECT_EQ(demo, (QList<bool>{true, false}));
    // The whole settings page at the hub's width, longer than the hub shows it.
    const QImage full(project + "/panel-goruntuleri/9-ayarlar-tam.png");
    const QImage tab(project + "/panel-goruntuleri/4-settings.png");
    EXPECT_EQ(full.width(), 480);
    EXPECT_GT(full.height(), tab.height());

    // The three checks of the writers.
    const QString deck = text("cikti-onizleme/sunum-kontrol.txt");
    EXPECT_TRUE(deck.startsWith("taşan:\n4: ")) << deck.toStdString();
    EXPECT_TRUE(deck.endsWith("\n---\nörnek sunumda sorun: 0 [:]")) << deck.toStdString();
    EXPECT_EQ(text("cikti-onizleme/foto-test.txt"), "bulunan: 0\n\nqueries: [\"Ocean  Waves\", \"bulunmayan arama\"]");
    const QString page = text("cikti-onizleme/sayfa-oku.txt");
    EXPECT_TRUE(page.endsWith("\n---\ntrue true false true true")) << page.toStdString();
    EXPECT_TRUE(page.contains("Merhaba")) << page.toStdString();
    EXPECT_FALSE(page.contains("x()")) << page.toStdString();
    // The photo reached the photo outputs, inlined.
    EXPECT_TRUE(text("cikti-onizleme/sunum-foto.html").contains("data:image/jpeg;base64,"));
    // text() would also pass this for a missing file; the exact listing above has already shown
    // that sunum.html is there.
    EXPECT_FALSE(text("cikti-onizleme/sunum.html").contains("data:image/jpeg;base64,"));
    QFile avatars(project + "/avatarlar.txt");
    ASSERT_TRUE(avatars.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(avatars.readAll()).split('\n');
    // Five slots and the current look. A newline at the end of the file would make a seventh,
    // empty part.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "slot1: bos");
    EXPECT_EQ(lines[4], "slot5: bos");
    EXPECT_TRUE(lines[5].startsWith("simdiki: skin=mor look={")) << lines[5].toStdString();
}

TEST_F(PreviewDumps, TheAccessoryListCoversEveryOptionOnABaldMonster)
{
    // Inside a test of this fixture the plain name means the fixture, so the leading :: is needed
    // to reach the one from devtools.
    const auto items = ::PreviewDumps::accessoryItems();
    QStringList names;
    for (const auto& [name, look] : items)
        names << name;
    // Must stop the test when it fails: first(), last() and the lookups below need a filled list.
    ASSERT_GE(names.size(), 20);
    EXPECT_EQ(names.first(), "0-sade");
    EXPECT_EQ(items.first().second.hair, "kel");
    EXPECT_EQ(names.last(), "z-hepsi");
    EXPECT_EQ(items.last().second.feet, "pati");
    QStringList sizes;
    for (const QString& n : names)
        if (n.startsWith("boyut-"))
            sizes << n;
    EXPECT_EQ(sizes, QStringList({"boyut-ayi-min", "boyut-ayi-max", "boyut-mohikan-min", "boyut-mohikan-max",
                                  "boyut-ince-min", "boyut-ince-max", "boyut-bacakli-min", "boyut-bacakli-max"}));
    // names and items share their indexes. The name has to be in the list, since indexOf gives -1
    // otherwise, and for a name that occurs twice this returns the first entry.
    const auto at = [&](const QString& n) { return items[names.indexOf(n)].second; };
    EXPECT_EQ(at("boyut-ayi-max").headSize, 100);
    EXPECT_EQ(at("boyut-bacakli-min").legSize, 0);
    EXPECT_EQ(at("dovme-yanak").tattooSpot, "yanak");
    EXPECT_EQ(at("kostum-mumya").costume, "mumya");
    // An id of two categories comes twice: the later picture replaces the earlier.
    EXPECT_EQ(names.count("altin"), 2);
    for (const char* n : {"daginik", "dovme-gogus", "dovme-kol", "kostum-cadi", "kostum-yarasa"})
        EXPECT_TRUE(names.contains(n)) << n;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith("tarz-"); }));
}

TEST_F(PreviewDumps, TheAccessoryDumpDrawsEachItemFromTwoSides)
{
    qputenv("NOMLET_DEV", "1");
    QFile f(project + "/aksesuar-onizle");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    launch();
    // One step short of the 20000 ms the other launching tests play, and the folder must not exist
    // yet.
    play(19900);
    EXPECT_FALSE(QDir(project + "/aksesuar-onizleme").exists());
    const QString second = ::PreviewDumps::accessoryItems()[1].first;
    // The side view of the second item is the sign to wait for; the three other pictures of the
    // first two items are checked once it is there.
    const auto drawn = [&] { return QFile::exists(project + "/aksesuar-onizleme/" + second + "-yan.png"); };
    // Gives the drawing up to 100 rounds of 700 ms, 70 seconds of timer time, and stops as soon as
    // the picture exists.
    for (int i = 0; i < 100 && !drawn(); ++i)
        play(700);
    ASSERT_TRUE(drawn());
    EXPECT_TRUE(QFile::exists(project + "/aksesuar-onizleme/0-sade.png"));
    EXPECT_TRUE(QFile::exists(project + "/aksesuar-onizleme/0-sade-yan.png"));
    EXPECT_TRUE(QFile::exists(project + "/aksesuar-onizleme/" + second + ".png"));
}

TEST_F(PreviewDumps, WithoutTheDeveloperSwitchNothingIsWritten)
{
    QFile f(project + "/cikti-onizle");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Taken after the flag file was written, so the flag is part of both prints and anything the
    // program adds, removes or changes would differ.
    const auto before = diskPrint(project);
    launch();
    play(20000);
    EXPECT_EQ(diskPrint(project), before);
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
