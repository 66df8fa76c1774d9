/*
 * Takes the belly's store through a whole life inside the harness's test folders and compares the
 * outcome byte by byte. Files are eaten and two more are sorted into a folder; the record is
 * deleted and a second store rebuilds it from notes; everything is put back; at last a script
 * rescues files while no store is open. Each stage starts from what the one before left on disk,
 * so their order matters. A table of expected bytes accompanies them and is edited wherever a file
 * should end up differently. A separate short check covers which paths count as temporary.
 */
#include "SelfTest.h"
#include "base/Monster.h"

#include "belly/Store.h"
#include "platform/FileOps.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSemaphore>

#include <memory>

namespace {

// Null means the file could not be opened, while an empty file gives an empty array. The
// comparisons below depend on that difference: a missing file never equals expected bytes, not
// even empty ones.
std::optional<QByteArray> bytesAt(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// The harness records what make() wrote but offers no way to change a record;
// this group keeps its own table of the files it made, as the harness would.
class Expected {
public:
    explicit Expected(SelfTest& test)
        : m_test(test)
    {
    }
    void make(const QString& path, qint64 size)
    {
        // The harness chooses the content, so it is read back from disk right after writing to
        // learn what to expect.
        m_test.make(path, size);
        m_bytes.insert(path, bytesAt(path).value_or(QByteArray()));
    }
    QByteArray value(const QString& path) const { return m_bytes.value(path); }
    void insert(const QString& path, const QByteArray& bytes) { m_bytes.insert(path, bytes); }
    // Forgets the path as well as returning its bytes, so wrong() and count() leave it out from
    // then on.
    QByteArray take(const QString& path) { return m_bytes.take(path); }
    int count() const { return int(m_bytes.size()); }
    // Lists the paths whose file is missing or differs from the table. Files the table does not
    // know are not noticed.
    QStringList wrong() const
    {
        QStringList out;
        for (auto it = m_bytes.begin(); it != m_bytes.end(); ++it) {
            if (bytesAt(it.key()) != it.value())
                out << it.key();
        }
        return out;
    }

private:
    SelfTest& m_test;
    QHash<QString, QByteArray> m_bytes;
};

} // namespace

void SelfTestChecks::belly(SelfTest& test)
{
    Expected table(test);
    const QString desk = test.testDesktop();
    const QStringList deskNames{"rapor.pdf",  "Fatura Ekim 2026.pdf", "ödev şöyle çğü.docx",
                                "Ekran Resmi 2026-10-14 11.05.png", "notlar.txt", "bütçe.xlsx",
                                "sunum.key",  "aile fotoğrafı.jpg",   "sözleşme (imzalı).pdf", "a.txt"};
    // Every file gets its own size, from 2000 bytes for the first to 2000 + 997 * 9 = 10973 for
    // the tenth, so two files put back under each other's names would show.
    for (int i = 0; i < deskNames.size(); ++i)
        table.make(desk + '/' + deskNames[i], 2000 + 997 * i);
    table.make(desk + "/Proje Klasörü/alt/iç dosya.txt", 4321);
    table.make(desk + "/Proje Klasörü/kapak.png", 8000);
    const QString thesis = test.testDocuments() + "/tez.docx";
    table.make(thesis, 12345);
    table.make(test.testDownloads() + "/büyük video.mov", 6000000);
    table.make(desk + "/taşınacak 1.pdf", 3000);
    table.make(desk + "/taşınacak 2.pdf", 3100);

    QStringList eaten;
    for (const QString& n : deskNames)
        eaten << desk + '/' + n;
    // The folder is eaten as a single item. That makes 13 items here against 16 files in the
    // table, which counts the folder's two files separately and also holds the two that are moved
    // rather than eaten.
    eaten << desk + "/Proje Klasörü" << thesis << test.testDownloads() + "/büyük video.mov";

    // Both stores are opened on the same places, so the second one finds what the first left on
    // disk.
    auto makeStore = [&] {
        return std::make_unique<Store>(test.testApp(), test.testCloudBelly(), desk);
    };

    auto first = makeStore();
    first->eat(eaten);
    // Eating goes on after eat() returns; the checks may look only once the store is idle.
    first->waitUntilIdle();

    test.check(first->files().size() == eaten.size(),
               "Yeme: " + QString::number(eaten.size()) + " öğenin hepsi karında ("
                   + QString::number(first->files().size()) + ")");
    bool allGone = true;
    // exists() follows links and is false for a broken one, so links are asked about separately:
    // one left behind counts as not gone.
    for (const QString& p : eaten)
        allGone = allGone && !QFileInfo::exists(p) && !QFileInfo(p).isSymLink();
    test.check(allGone, "Yeme: yenen dosyalar eski yerlerinden kalktı");
    bool allThere = true;
    for (const EatenFile& f : first->files())
        allThere = allThere && QFileInfo::exists(f.location());
    test.check(allThere, "Yeme: karındaki her dosya gerçekten duruyor");
    bool notesRight = true;
    for (const EatenFile& f : first->files()) {
        if (!f.storedPath) {
            notesRight = false;
            break;
        }
        // The note lies in the same folder as the stored item and holds the old path as UTF-8. The
        // second store depends on these notes once the record is deleted.
        const auto note = bytesAt(QFileInfo(*f.storedPath).path() + '/' + Store::homeNote);
        if (!note || QString::fromUtf8(*note) != f.path) {
            notesRight = false;
            break;
        }
    }
    test.check(notesRight, "Yeme: her yuvada doğru 'eski yer' notu var");

    const QString bills = desk + "/Faturalar";
    // True only if the folder was missing and is created here. Its path is then recorded with the
    // moves, and the last check of the restore expects the empty folder to be gone.
    const bool madeBills = !QFileInfo::exists(bills) && QDir().mkpath(bills);
    for (const QString& n : {QStringLiteral("taşınacak 1.pdf"), QStringLiteral("taşınacak 2.pdf")}) {
        const QString from = desk + '/' + n;
        const QString to = bills + '/' + n;
        // Only a move that really took place is recorded; a failed one shows up in the count
        // below.
        if (FileOps::moveNoReplace(from, to))
            (void)first->recordMove(QStringLiteral("klasor"), from, to,
                              madeBills ? std::optional<QString>(bills) : std::nullopt);
    }
    test.check(first->moves().size() == 2, "Klasörleme: 2 taşıma kaydedildi");
    // Closed before its record is removed, so that no open store can write the file again while
    // the second one starts from the notes.
    first.reset();

    QFile::remove(test.testApp() + "/karin.json");
    auto second = makeStore();
    QSet<QString> found;
    for (const EatenFile& f : second->files())
        found << f.path;
    // Compared as sets, because the order in which the notes are found does not matter.
    const QSet<QString> expected(eaten.begin(), eaten.end());
    test.check(found == expected, "Kayıt silinse bile: " + QString::number(found.size()) + "/"
                                      + QString::number(eaten.size()) + " dosyanın eski yeri notlardan doğru bulundu");

    // The user's new file under an eaten name, and a deleted old folder.
    const QString report = desk + "/rapor.pdf";
    const QByteArray userBytes = QByteArray("kullanıcının yeni dosyası");
    {
        QFile f(report);
        if (f.open(QIODevice::NewOnly))
            f.write(userBytes);
    }
    // The eaten report's bytes must be saved before the user's replace them under the same path.
    // From here on the table expects the user's file at the old name, while the eaten one is
    // looked for as "rapor 2.pdf".
    const QByteArray bellyReport = table.value(report);
    table.insert(report, userBytes);
    // Taken out because its old folder disappears next and the file is expected on the desktop
    // instead. The table goes from 16 files to 15, the total of the byte comparison.
    const QByteArray thesisBytes = table.take(thesis);
    // rmdir() removes only an empty folder, so the thesis has to be in the belly by now.
    QDir().rmdir(test.testDocuments());

    RestoreReport result;
    {
        // Shared with the callback rather than kept on the stack: the wait ends after 60 s, and a
        // callback arriving later would otherwise write into variables that no longer exist.
        auto box = std::make_shared<std::pair<QMutex, RestoreReport>>();
        auto done = std::make_shared<QSemaphore>();
        second->restoreEverything([box, done](RestoreReport r) {
            QMutexLocker lock(&box->first);
            box->second = r;
            done->release();
        });
        // This thread is blocked here, so the callback has to come from another one; the mutex
        // guards the report between the two.
        if (done->tryAcquire(1, 60000)) {
            QMutexLocker lock(&box->first);
            result = box->second;
        }
    }
    test.check(result.fromBelly == eaten.size(),
               "Geri koy: karından " + QString::number(result.fromBelly) + "/" + QString::number(eaten.size())
                   + " öğe çıktı");
    test.check(result.undone == 2, "Geri koy: 2 klasörleme geri alındı (" + QString::number(result.undone) + ")");
    test.check(result.leftInBelly == 0 && result.leftMoves == 0, "Geri koy: karında ve kayıtta bir şey kalmadı");

    const QStringList wrong = table.wrong();
    const int total = table.count();
    QStringList wrongNames;
    for (const QString& p : wrong)
        wrongNames << QFileInfo(p).fileName();
    test.check(wrong.isEmpty(), "Bayt bayt: " + QString::number(total - wrong.size()) + "/" + QString::number(total)
                                    + " dosya tam eski yerinde ve aynı"
                                    + (wrong.isEmpty() ? QString() : " — sorunlu: " + wrongNames.join(", ")));
    test.check(bytesAt(desk + "/rapor 2.pdf") == bellyReport && bytesAt(report) == userBytes,
               "Aynı ad: kullanıcının yeni dosyası korundu, " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + "ki 'rapor 2.pdf' olarak yanına kondu");
    test.check(bytesAt(desk + "/tez.docx") == thesisBytes, "Eski klasör silinmişse dosya masaüstüne kondu, kaybolmadı");
    test.check(!QFileInfo::exists(bills), Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " açtığı boş 'Faturalar' klasörü kaldırıldı");

    const QString rescue1 = desk + "/kurtarma 1.txt";
    const QString rescue2 = desk + "/kurtarma 2.pdf";
    // Made after the table was compared, so these two files do not enter the totals above; their
    // bytes are used only for the script.
    table.make(rescue1, 1500);
    table.make(rescue2, 1500);
    second->eat({rescue1, rescue2});
    second->waitUntilIdle();
    // No store may be open while the script works on the belly's folder, since the check is about
    // rescue without the program.
    second.reset();

    QString script;
    const QStringList top = QDir(test.testCloudBelly())
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Found by its suffix, so the check does not depend on the script's full name; the first match
    // is taken.
    for (const QString& n : top) {
        if (QFileInfo(n).suffix() == QLatin1String("command")) {
            script = test.testCloudBelly() + '/' + n;
            break;
        }
    }
    test.check(!script.isEmpty(), "Kurtarma betiği karın klasöründe duruyor");
    if (!script.isEmpty()) {
        ProcessRunner::Options o;
        o.program = QStringLiteral("/bin/bash");
        o.arguments = {script};
        // HOME points at the test's root, so whatever the script derives from it stays inside the
        // test's own tree.
        o.environment = QStringList{"NOMLET_TEST=1", "HOME=" + test.testRoot(), "PATH=/usr/bin:/bin"};
        o.timeoutMs = 600000;
        const ProcessRunner::Result r = ProcessRunner::run(o);
        if (!r.stderrBytes.isEmpty())
            std::fputs(r.stderrBytes.constData(), stderr);
    }
    // Fails as well when no script was found, because both files are then still in the belly.
    test.check(bytesAt(rescue1) == table.value(rescue1) && bytesAt(rescue2) == table.value(rescue2),
               "Kurtarma betiği: Nomlet kapalıyken dosyalar eski yerine döndü");
}

void SelfTestChecks::temporaryPlace(SelfTest& test)
{
    // Where a screenshot's preview waits before it is saved; nothing is made there.
    const QString preview = QStringLiteral("/var/folders/zs/ab/T/TemporaryItems/NSIRD_screencaptureui_x/Screenshot.png");
    // Both answers are needed: a rule that called every path temporary would pass the first half
    // alone.
    const bool ok = Store::isTemporary(preview) && !Store::isTemporary(test.testDesktop() + "/rapor.pdf");
    test.check(ok, "Geçici klasör: ekran görüntüsü önizlemesinin geçici yeri tanındı, masaüstü geçici sayılmadı");
}
