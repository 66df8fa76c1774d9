/*
 * Builds a small fake home in the user's cache folder, lets the disk scanner run over it and
 * compares the report with known sizes. A fingerprint taken before and after the scan shows
 * whether anything was touched. The test root has to be set before the first put(), whose paths
 * are relative, and the folder is removed only after the second fingerprint.
 */
#include "SelfTest.h"

#include "platform/Paths.h"
#include "system/DiskScanner.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

QString userCaches()
{
    const QString value = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative or empty XDG_CACHE_HOME is passed over in favour of ~/.cache.
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : Paths::home() + "/.cache";
}

// The pointer leads into `report` and is good only as long as that lives; null when no finding has
// this kind.
const DiskFinding* firstOf(const DiskReport& report, DiskFinding::Kind kind)
{
    for (const DiskFinding& f : report.findings) {
        if (f.kind == kind)
            return &f;
    }
    return nullptr;
}

} // namespace

// The free-up-space scan on a fake home: it finds the copy and the videos,
// passes over the near copy and the photo library, and changes nothing.
void SelfTestChecks::diskScan(SelfTest& test)
{
    const QString root = userCaches() + "/Nomlet Disk Testi " + test.stamp();
    test.setDiskTestRoot(root);

    QByteArray v(2000000, Qt::Uninitialized);
    QRandomGenerator::system()->generate(v.begin(), v.end());
    QByteArray nearCopy = v;
    // Flipping all bits of the last byte makes it differ for certain. Size and the first 1999999
    // bytes stay equal, so only a comparison to the very end tells the two apart.
    nearCopy[nearCopy.size() - 1] = char(~nearCopy[nearCopy.size() - 1]);

    test.put("Documents/sunum.mov", v);
    test.put("Downloads/sunum kopya.mov", v);
    test.put("Desktop/benzer ama farklı.mov", nearCopy);
    test.put("Pictures/Fotoğraflar.photoslibrary/originals/a.mov", v);
    test.put("Desktop/not.txt", QStringLiteral("küçük").toUtf8());

    const QMap<QString, QString> before = test.fingerprint();
    const DiskReport report = DiskScanner::run(root, [] { return false; }, {}, {}, 1000000, 1000000);
    const QMap<QString, QString> after = test.fingerprint();

    // Two empty fingerprints would be equal too, so a minimum number of entries is asked for.
    test.check(before == after && before.size() >= 9,
               "Yer Aç taraması: " + QString::number(before.size())
                   + " öğenin hiçbiri değişmedi, eklenmedi ya da silinmedi");
    const DiskFinding* duplicates = firstOf(report, DiskFinding::Kind::duplicates);
    // Two equal files outside the library leave one spare copy, 2000000 bytes. Counting the
    // library's copy as well would give 4000000.
    test.check(duplicates && duplicates->bytes == 2000000,
               "Yer Aç: birebir kopya bulundu, 'benzer ama farklı' dosya kopya sayılmadı, "
               "Fotoğraflar kütüphanesine dokunulmadı");
    const DiskFinding* videos = firstOf(report, DiskFinding::Kind::videos);
    // Three videos of 2000000 bytes lie outside the library, 6000000 in all. The fourth, inside
    // it, would make 8000000 and break the upper bound.
    test.check(videos && videos->bytes >= 6000000 && videos->bytes < 6200000,
               "Yer Aç: büyük videolar sayıldı (Fotoğraflar kütüphanesinin içi hariç)");

    QDir(root).removeRecursively();
}
