#include "BellyFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>

// A helper eating 2,000 files is killed mid-batch; a new store must then
// account for every file: still at its old place, or in a slot and indexed,
// byte for byte.
TEST_F(BellyTest, KilledMidBatchLosesNothing)
{
    const QString source = home.desktop() + "/yigin";
    QDir().mkpath(source);
    QHash<QString, QByteArray> manifest;
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes(64 + QRandomGenerator::global()->bounded(512), Qt::Uninitialized);
        QRandomGenerator::global()->generate(bytes.begin(), bytes.end());
        const QString path = source + QString("/f%1.bin").arg(i, 4, 10, QChar('0'));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        manifest.insert(path, bytes);
    }

    QProcess helper;
    helper.start(QStringLiteral(NOMLET_HELPER_DIR "/belly_eater"), {app(), cloud(), home.desktop(), source});
    ASSERT_TRUE(helper.waitForStarted());
    // Kill it once part of the batch has moved.
    QElapsedTimer clock;
    clock.start();
    qsizetype left = 2000;
    while (clock.elapsed() < 30000) {
        left = QDir(source).entryList(QDir::Files).size();
        if (left <= 1400)
            break;
    }
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();
    ASSERT_GT(left, 0) << "the batch ended before the kill";
    ASSERT_LT(left, 2000);

    auto store = testStore();
    QHash<QString, QString> indexed; // old place -> stored path
    for (const EatenFile& f : store->files()) {
        ASSERT_TRUE(f.storedPath);
        EXPECT_FALSE(indexed.contains(f.path)) << f.path.toStdString();
        indexed.insert(f.path, *f.storedPath);
    }
    int atHome = 0;
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        if (exists(it.key())) {
            EXPECT_EQ(read(it.key()), it.value()) << it.key().toStdString();
            EXPECT_FALSE(indexed.contains(it.key()));
            ++atHome;
            continue;
        }
        ASSERT_TRUE(indexed.contains(it.key())) << "lost: " << it.key().toStdString();
        EXPECT_EQ(read(indexed.value(it.key())), it.value());
    }
    EXPECT_EQ(atHome + indexed.size(), 2000);
    // Every item in a slot is in the index.
    int inSlots = 0;
    for (const QFileInfo& slot : QDir(cloud()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        inSlots += int(QDir(slot.absoluteFilePath()).entryList(QDir::Files | QDir::NoDotAndDotDot).size());
    EXPECT_EQ(inSlots, indexed.size());

    // And everything comes back.
    RestoreReport report;
    store->restoreEverything([&](RestoreReport r) { report = r; });
    store->settle(0);
    EXPECT_EQ(report.fromBelly, indexed.size());
    for (auto it = manifest.begin(); it != manifest.end(); ++it)
        EXPECT_EQ(read(it.key()), it.value());
}
