/*
 * Starts the tool_mover helper on eighty new files, kills it part way, and then opens a Store on
 * the same folders in the test process, which stands for the restart. The disk is compared with
 * the journal first, and only then is everything put back. Runs have their own numbered folders
 * but share one app folder, so each must leave an empty journal to the next.
 */
#include "belly/Store.h"
#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <csignal>

namespace {

QByteArray read(const QString& path)
{
    // The marker sets a missing file apart from an empty one, and no test file has it as content.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool exists(const QString& path)
{
    // QFileInfo::exists follows links and calls a dangling one missing; the second test still
    // counts it as something left at that path.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// The file tool's move is killed with SIGKILL at a random point of a run of
// moves, ten times. After each restart every file is at its old place or at
// its new one, never both or neither, and whole; every file at its new place
// is in the journal; and putting everything back brings every one home.
class ToolMoveCrash : public HomeTest {
protected:
    QString app() const { return home.home() + "/app"; }
    QString cloud() const { return home.documents() + "/Zumbakın Karnı"; }
};

TEST_F(ToolMoveCrash, KilledAnywhereInAMoveNothingIsLostAndEveryMoveIsUndone)
{
    constexpr int kFiles = 80;
    constexpr int kRuns = 10;
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const QString from = home.downloads() + "/gelen" + QString::number(run);
        const QString to = home.documents() + "/Sirali/tur" + QString::number(run);
        QMap<QString, QByteArray> files;
        QByteArray list;
        for (int i = 0; i < kFiles; ++i) {
            const QString name = QString("f%1.txt").arg(i, 3, 10, QChar('0'));
            // Contents differ from file to file, so a mix-up shows. In run 2 file 9 holds 2009
            // three times, as 1 + 9 % 7 is 3.
            files.insert(name, QByteArray::number(run * 1000 + i).repeated(1 + i % 7));
            list += (from + '/' + name).toUtf8() + '\n';
            // The path is wanted relative to the home, so the home and its slash are cut off.
            home.write(from.mid(home.home().size() + 1) + '/' + name, files.value(name));
        }
        const QString listFile = home.root() + "/liste";
        QFile out(listFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(list);
        out.close();

        QProcess mover;
        mover.start(QStringLiteral(NOMLET_HELPER_DIR "/tool_mover"),
                    {home.home(), app(), cloud(), home.desktop(), "~/Documents/Sirali/tur" + QString::number(run),
                     listFile});
        ASSERT_TRUE(mover.waitForStarted());
        // Killed once it has started this many moves: somewhere in the last.
        const int due = QRandomGenerator::global()->bounded(1, kFiles);
        // The bound is exclusive: due lies between 1 and 79, so the kill is aimed before the last
        // file.
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (said.count("MOVING") < due && mover.state() == QProcess::Running && clock.elapsed() < 120000) {
            mover.waitForReadyRead(50);
            said += mover.readAllStandardOutput();
        }
        ::kill(pid_t(mover.processId()), SIGKILL);
        mover.waitForFinished();
        // Output still in the pipe is read after the death, so the count may exceed due.
        said += mover.readAllStandardOutput();
        ASSERT_FALSE(said.contains("DONE")) << "the moves ended before the kill";
        ASSERT_GE(said.count("MOVING"), due);

        Store store(app(), cloud(), home.desktop());
        QSet<QString> journalled;
        for (const Move& move : store.moves())
            journalled << move.to;
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString before = from + '/' + it.key();
            const QString after = to + '/' + it.key();
            // Two bools that must differ: both places and neither place fail alike.
            ASSERT_NE(exists(before), exists(after)) << it.key().toStdString();
            EXPECT_EQ(read(exists(before) ? before : after), it.value()) << it.key().toStdString();
            if (exists(after)) {
                EXPECT_TRUE(journalled.contains(after)) << "moved but not in the journal: " << it.key().toStdString();
            }
        }

        RestoreReport report;
        store.restoreEverything([&](RestoreReport r) { report = r; });
        store.settle(0);
        EXPECT_TRUE(report.ok()) << report.problems.join('\n').toStdString();
        for (auto it = files.begin(); it != files.end(); ++it)
            EXPECT_EQ(read(from + '/' + it.key()), it.value()) << it.key().toStdString();
        // The folder the moves created must go too.
        EXPECT_FALSE(exists(to));
        EXPECT_TRUE(store.moves().isEmpty());
    }
}

} // namespace
