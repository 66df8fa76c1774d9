// The developer's previews at launch, in a project folder of a private
// home: the files as listed, and nothing written without NOMLET_DEV=1.
#include "support/WidgetTestMain.h"

#include "platform/Defaults.h"

#include "support/DiskPrint.h"
#include "support/LaunchedApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace widgettest;

namespace {

class PreviewDumps : public LaunchedApp {
protected:
    void SetUp() override
    {
        options.ai = false;
        Defaults::standard().set("ses", false);
        QDir().mkpath(project + "/Sources");
    }
    void TearDown() override
    {
        LaunchedApp::TearDown();
        qunsetenv("NOMLET_DEV");
    }
    void play(int ms)
    {
        for (int done = 0; done < ms; done += 100) {
            timers->advance(100);
            QCoreApplication::processEvents();
        }
        spin(50);
    }
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(project, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(project).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    QString project = home.documents() + "/Nomlet";
};

TEST_F(PreviewDumps, FlagFilesAddTheirDumpsBesideTheAlwaysOnes)
{
    qputenv("NOMLET_DEV", "1");
    for (const char* flag : {"avatar-onizle", "ifade-onizle", "sunum-onizle", "cikti-onizle"}) {
        QFile f(project + "/" + flag);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    launch();
    play(20000);
    ASSERT_TRUE(until([&] { return files().size() >= 24; }, 60000)) << files().join(", ").toStdString();
    EXPECT_EQ(files(), QStringList({"avatar-onizle", "avatarlar.txt", "cikti-onizle", "cikti-onizleme/belge.docx",
                                    "cikti-onizleme/belge.pdf", "cikti-onizleme/sunum.pptx",
                                    "cikti-onizleme/tablo.xlsx", "durum.txt", "ifade-onizle",
                                    "ifade-onizleme/acik.png", "ifade-onizleme/gulus-yan.png",
                                    "ifade-onizleme/gulus.png", "ifade-onizleme/normal.png",
                                    "ifade-onizleme/yan-acik.png", "ifade-onizleme/yan.png", "ikon-render.png",
                                    "onizleme-1.png", "onizleme-2.png", "ornek-sunum.pptx",
                                    "panel-goruntuleri/1-belly.png", "panel-goruntuleri/2-mac.png",
                                    "panel-goruntuleri/3-look.png", "panel-goruntuleri/4-settings.png",
                                    "sunum-onizle"}))
        << files().join(", ").toStdString();
    QFile avatars(project + "/avatarlar.txt");
    ASSERT_TRUE(avatars.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(avatars.readAll()).split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "slot1: bos");
    EXPECT_EQ(lines[4], "slot5: bos");
    EXPECT_TRUE(lines[5].startsWith("simdiki: skin=mor look={")) << lines[5].toStdString();
}

TEST_F(PreviewDumps, WithoutTheDeveloperSwitchNothingIsWritten)
{
    QFile f(project + "/cikti-onizle");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const auto before = diskPrint(project);
    launch();
    play(20000);
    EXPECT_EQ(diskPrint(project), before);
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
