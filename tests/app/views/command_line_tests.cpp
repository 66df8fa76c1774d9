// The program on a terminal: --help and --version answer without a display,
// and a start without one says so in one line instead of the toolkit's
// plugin error. Runs the real program in a private home with no display.

#include "support/WidgetTestMain.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Answer {
    int status = -1;
    QString out;
    QString err;
};

Answer nomlet(const QStringList& arguments, const QString& language = QStringLiteral("en"))
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert("HOME", home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home.path() + '/' + QString::fromLatin1(name));
    env.insert("LANG", "C.UTF-8");
    env.insert("LANGUAGE", language);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(NOMLET_BINARY_DIR "/nomlet"), arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(3000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    const Answer help = nomlet({"--help"});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Usage: nomlet [--help] [--version] [--guvenlik-testi]\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--version         show the version")) << help.out.toStdString();
    // Every option the help names is one the program takes, the safety check included.
    EXPECT_TRUE(help.out.contains("\n  --guvenlik-testi  run the safety check")) << help.out.toStdString();
    // The report's check names are Turkish whatever the language: the help says so.
    EXPECT_TRUE(help.out.contains("report (in Turkish, its verdict also in your language)")) << help.out.toStdString();
    EXPECT_EQ(help.err, QString());

    EXPECT_TRUE(nomlet({"-h"}, "tr").out.startsWith(QString::fromUtf8("Kullanım: nomlet")));

    const Answer version = nomlet({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("nomlet " NOMLET_VERSION "\n"));
    EXPECT_EQ(version.err, QString());
}

TEST(CommandLine, WithoutADisplayOneLineSaysSo)
{
    const Answer run = nomlet({});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, "Nomlet needs a graphical desktop, but no display was found (DISPLAY is not set).\n")
        << run.err.toStdString();
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
