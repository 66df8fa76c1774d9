/*
 * Checks the duplicate finder and the folder walk against command-line tools, all run over the
 * same generated tree. Groups are compared as sets of path sets, so the order of groups and of
 * paths within them does not matter. The first test parses the output of jdupes and rdfind into
 * that form and is skipped unless both are installed. The second compares the walk's file count
 * and disk usage with what find prints.
 */
#include "system/DuplicateFinder.h"
#include "system/FolderWalk.h"
#include "support/TestHome.h"
#include "SystemTestFiles.h"

#include <QProcess>
#include <QStandardPaths>

#include <set>

#include <unistd.h>

using namespace testfiles;

namespace {

using PathSets = std::set<std::set<QString>>;

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot start, crashes or needs over two minutes gives an empty string; a
    // nonzero exit code alone still returns the output.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One tree with what tells duplicate finders apart: identical files in
// different folders, a near miss in the middle, one with the same head and
// tail, a hard link, empty files and names with blanks.
QString makeTree(const QString& root)
{
    const qint64 MiB = 1048576;
    const QByteArray pair = randomBytes(3 * MiB + 7, 1);
    write(root + "/a/pair one.bin", pair);
    write(root + "/b/deep/pair two.bin", pair);

    QByteArray near = randomBytes(5 * MiB, 2);
    write(root + "/a/near1", near);
    // Inverting the byte at offset 2621440 guarantees a difference there, while size, head and
    // tail stay equal. Only a comparison that reaches the middle can tell the two files apart.
    near[int(5 * MiB / 2)] = char(~near[int(5 * MiB / 2)]);
    write(root + "/b/near2", near);

    const QByteArray small = randomBytes(1000, 3);
    for (const char* name : {"/t1", "/a/t2", "/b/t3"})
        write(root + name, small);

    const QByteArray linked = randomBytes(200000, 4);
    write(root + "/a/linked", linked);
    ::link(QFile::encodeName(root + "/a/linked").constData(), QFile::encodeName(root + "/b/linked-too").constData());

    write(root + "/e1", "");
    write(root + "/b/e2", "");
    for (int i = 0; i < 5; ++i)
        write(root + "/u/unique" + QString::number(i), randomBytes(4096 + i, quint32(10 + i)));
    // It has the 1000 bytes of t1, t2 and t3 but other content, so size alone must not put it in
    // their group.
    write(root + "/u/same-size-other", randomBytes(1000, 99));
    return root;
}

PathSets engineGroups(const QString& root)
{
    std::vector<QByteArray> files;
    FolderWalk::run(QFile::encodeName(root), {}, [&](const WalkEntry& e) { files.push_back(e.path); });
    PathSets sets;
    for (const DuplicateGroup& g : DuplicateFinder::groups(files)) {
        std::set<QString> s(g.urls.begin(), g.urls.end());
        sets.insert(s);
    }
    return sets;
}

} // namespace

TEST_F(HomeTest, SameGroupsAsJdupesAndRdfind)
{
    const QString jdupes = QStandardPaths::findExecutable("jdupes");
    const QString rdfind = QStandardPaths::findExecutable("rdfind");
    if (jdupes.isEmpty() || rdfind.isEmpty())
        GTEST_SKIP() << "jdupes and rdfind are needed (scripts/debian-packages.txt)";
    const QString root = makeTree(home.root() + "/tree");
    const PathSets ours = engineGroups(root);
    // The two groups are the pair and the three small files. The near miss, the hard-linked names
    // and the empty files must form none.
    EXPECT_EQ(ours.size(), 2u);

    PathSets byJdupes;
    std::set<QString> current;
    for (const QString& line : run(jdupes, {"-r", "-q", root}).split('\n')) {
        if (line.isEmpty()) {
            if (!current.empty())
                byJdupes.insert(current);
            current.clear();
        } else {
            current.insert(line);
        }
    }
    // A blank line ends a set in the loop above; this keeps a last set that has none after it.
    if (!current.empty())
        byJdupes.insert(current);
    EXPECT_EQ(ours, byJdupes);

    const QString results = home.root() + "/rdfind-results.txt";
    run(rdfind, {"-dryrun", "true", "-outputname", results, root});
    QFile in(results);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    std::map<qint64, std::set<QString>> byId;
    for (const QString& line : QString::fromUtf8(in.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // duptype id depth size device inode priority name (the name may hold blanks)
        const QStringList fields = line.split(' ');
        ASSERT_GE(fields.size(), 8);
        // rdfind negates the id on the later copies of a group, so the absolute value brings them
        // together. Joining from field 7 on restores a name such as "pair one.bin" that the split
        // cut in two.
        byId[qAbs(fields[1].toLongLong())].insert(fields.mid(7).join(' '));
    }
    PathSets byRdfind;
    for (const auto& [id, set] : byId)
        byRdfind.insert(set);
    EXPECT_EQ(ours, byRdfind);
}

TEST_F(HomeTest, WalkCountsLikeFind)
{
    const QString root = makeTree(home.root() + "/tree");
    ::symlink("t1", QFile::encodeName(root + "/link-to-t1").constData());
    ::symlink("..", QFile::encodeName(root + "/a/loop").constData());
    ::mkfifo(QFile::encodeName(root + "/fifo").constData(), 0644);

    int files = 0;
    const auto total = FolderWalk::run(QFile::encodeName(root), {}, [&](const WalkEntry&) { ++files; });
    ASSERT_TRUE(total.has_value());

    // One line per inode: a hard-linked file takes its space once.
    const QString out = run("find", {root, "-type", "f", "-printf", "%D %i %b\\n"});
    // The key is device plus inode. The tree has 17 regular names but 16 inodes, because linked
    // and linked-too share one.
    std::set<QString> inodes;
    qint64 blocks = 0;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        if (inodes.insert(line.section(' ', 0, 1)).second)
            blocks += line.section(' ', 2, 2).toLongLong();
    }
    EXPECT_EQ(files, int(inodes.size()));
    // find's %b counts blocks of 512 bytes, hence allocated space and not file length.
    EXPECT_EQ(*total, blocks * 512);
}
