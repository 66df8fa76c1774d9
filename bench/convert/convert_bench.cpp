// The converter's figures beside peer tools: photos to PNG and to one PDF
// (engine, vips, ImageMagick, and copying the photos' bytes into one file,
// the floor of a PDF that carries them as they are), a 100-page PDF merged
// and 20 PDFs merged (engine, the qpdf program).
// Every step runs as its own process under /usr/bin/time, so times and
// peak memory are measured the same way for everybody. The PDF is made in
// turns with ImageMagick, its size set beside the photos', and checked:
// qpdf --check, and pdfimages -j must give back every photo byte for byte.
// Run it pinned as the other figures are: taskset -c 0,1 convert_bench.

#include "convert/Converter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figure {
    bool ok = false;
    double seconds = 0;
    qint64 peakKB = 0;
    QString note;
    qint64 inProcessMs = -1; // the engine's own time, without starting the process
};

// Runs argv under GNU time; "%e %M" is the last line of its error output.
Figure measure(const QStringList& argv, const QStringList& env = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : env)
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(environment);
    process.start("/usr/bin/time", QStringList{"-f", "TIME %e %M"} + argv);
    process.waitForFinished(-1);
    Figure figure;
    figure.inProcessMs = -1;
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith("ENGINE ")) {
            figure.inProcessMs = line.section(' ', 1, 1).toLongLong();
        } else if (line.startsWith("TIME ")) {
            figure.seconds = line.section(' ', 1, 1).toDouble();
            figure.peakKB = line.section(' ', 2, 2).toLongLong();
        } else if (figure.note.isEmpty() && !line.startsWith("Command exited")) {
            figure.note = line.left(80);
        }
    }
    figure.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return figure;
}

void row(const char* task, const char* tool, const Figure& f)
{
    if (f.ok && f.inProcessMs >= 0)
        std::printf("%-26s %-14s %9.2f s %9.1f MB   (%.2f s without process start)\n", task, tool, f.seconds,
                    f.peakKB / 1024.0, f.inProcessMs / 1000.0);
    else if (f.ok)
        std::printf("%-26s %-14s %9.2f s %9.1f MB\n", task, tool, f.seconds, f.peakKB / 1024.0);
    else
        std::printf("%-26s %-14s   failed: %s\n", task, tool, qPrintable(f.note));
    std::fflush(stdout);
}

void makePhotos(const QString& dir, int count)
{
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < count; ++i) {
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 230));
        sky.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 160, 90));
        painter.fillRect(photo.rect(), sky);
        for (int s = 0; s < 60; ++s) {
            painter.setBrush(QColor::fromHsv(random->bounded(360), 150, 200, 160));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(random->bounded(4000), random->bounded(3000)), random->bounded(40, 500),
                                random->bounded(40, 500));
        }
        painter.end();
        // Sensor-like grain, so the pictures compress like photos.
        std::vector<int> grain(65536);
        for (int& g : grain)
            g = int(random->bounded(9)) - 4;
        for (int y = 0; y < photo.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            const int row = int(random->bounded(65536));
            for (int x = 0; x < photo.width(); ++x) {
                const int n = grain[(row + x) & 0xFFFF];
                const QRgb p = line[x];
                line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
            }
        }
        photo.save(QString("%1/photo%2.jpg").arg(dir).arg(i + 1, 3, 10, QChar('0')), "JPEG", 90);
    }
}

void makeBook(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    QImage figure(600, 400, QImage::Format_RGB32);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        figure.fill(QColor::fromHsv((i * 13) % 360, 120, 200));
        painter.drawImage(QRectF(60, 400, 300, 200), figure);
        for (int l = 0; l < 40; ++l)
            painter.drawText(QPointF(60, 60 + l * 8), QString("Page %1, line %2: the quick brown fox").arg(i + 1).arg(l));
    }
}

qint64 sizeOf(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    return total;
}

QString load()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2) : "?";
}

// The median figure of several runs (by time).
Figure median(std::vector<Figure> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figure& a, const Figure& b) { return a.seconds < b.seconds; });
    for (const Figure& run : runs)
        if (!run.ok)
            return run;
    return runs.at(runs.size() / 2);
}

// How many of the photos pdfimages -j gives back byte for byte.
int photosKept(const QString& pdf, const QStringList& photos, const QString& dir)
{
    QDir().mkpath(dir);
    QProcess extract;
    extract.start("pdfimages", {"-j", pdf, dir + "/x"});
    extract.waitForFinished(-1);
    QSet<QByteArray> found;
    QDirIterator it(dir, {"x-*.jpg"}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            found.insert(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    int kept = 0;
    for (const QString& photo : photos) {
        QFile file(photo);
        if (file.open(QIODevice::ReadOnly) && found.contains(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)))
            ++kept;
    }
    return kept;
}

QString newest(const QString& dir, const QString& pattern)
{
    const QFileInfoList files = QDir(dir).entryInfoList({pattern}, QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : files.first().filePath();
}

// The PDF steps' own programs, beside this one.
QString engineProgram(const char* name)
{
    return QCoreApplication::applicationDirPath() + '/' + name;
}

int engine(const QString& mode, const QStringList& files)
{
    QElapsedTimer timer;
    timer.start();
    const Converter::Report report = Converter::convertNow(files, mode);
    std::fprintf(stderr, "ENGINE %lld\n", timer.elapsed());
    if (!report.errors.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(report.errors.join("; ")));
        return 1;
    }
    return report.outputs.isEmpty() ? 1 : 0;
}

// The photos into one PDF, in turns with ImageMagick, then the size and the
// checks of the result.
void pdfTask(const QString& self, const QTemporaryDir& work, const QStringList& engineSet, const QStringList& magickSet,
             bool magick)
{
    // Turns, so that both tools see the same load; the median of each.
    const QString onePdf = QString("%1 photos to one PDF").arg(engineSet.size());
    const int turns = 3;
    std::printf("%s: %d turns each, load before %s\n", qPrintable(onePdf), turns, qPrintable(load()));
    // Debian's stock ImageMagick policy refuses the coder named "PDF" (its
    // PDF/A twin is the same writer and is allowed) and holds one run's
    // pixels to 256 MB of memory and 1 GB of disk, which 50 photos of 12
    // megapixels far exceed. So it makes one PDF of every two photos, which
    // it holds in memory: the same decoding and encoding per photo, 25
    // starts instead of one.
    const QString magickLoop = "while [ $# -gt 1 ]; do convert \"$1\" \"$2\" \"pdfa:$1.pdf\" || exit 1; shift 2; done; "
                               "[ $# -eq 0 ] || convert \"$1\" \"pdfa:$1.pdf\"";
    // The floor: the photos' bytes copied into one new file.
    const QString copyAll = "out=$1; shift; cat \"$@\" > \"$out\"";
    const QString copied = work.filePath("copied.bin");
    std::vector<Figure> ours, theirs, copies;
    for (int turn = 0; turn < turns; ++turn) {
        // Only the last PDF is kept: the disk may be short.
        for (const QFileInfo& made : QDir(work.filePath("engine")).entryInfoList({"*.pdf"}, QDir::Files))
            QFile::remove(made.filePath());
        QFile::remove(copied);
        ours.push_back(measure(QStringList{engineProgram("pdf_engine")} + engineSet));
        copies.push_back(measure(QStringList{"sh", "-c", copyAll, "sh", copied} + engineSet));
        if (magick)
            theirs.push_back(measure(QStringList{"sh", "-c", magickLoop, "sh"} + magickSet));
    }
    QFile::remove(copied);
    QStringList magickPdfs;
    for (const QFileInfo& made : QDir(work.filePath("magick")).entryInfoList({"*.pdf"}, QDir::Files))
        magickPdfs << made.filePath();
    const Figure our = median(ours);
    const Figure copy = median(copies);
    row(qPrintable(onePdf), "Nomlet", our);
    row(qPrintable(onePdf), "cat (the bytes)", copy);
    if (our.ok && copy.ok)
        std::printf("%-26s Nomlet / copying the bytes: %.2f (goal at most 5)   (load after %s)\n", "",
                    our.seconds / std::max(0.01, copy.seconds), qPrintable(load()));
    // vips has no PDF writer.
    std::printf("%-26s %-14s   n/a (vips writes no PDF)\n", qPrintable(onePdf), "vips");
    if (magick) {
        const Figure their = median(theirs);
        row(qPrintable(onePdf), "ImageMagick", their);
        if (our.ok && their.ok)
            std::printf("%-26s ImageMagick / Nomlet: %.2f\n", "", their.seconds / our.seconds);
    }
    const QString ourPdf = newest(work.filePath("engine"), "*.pdf");
    const double mb = 1024.0 * 1024.0;
    const qint64 photoBytes = sizeOf(engineSet);
    const qint64 ourBytes = QFileInfo(ourPdf).size();
    std::printf("%-26s photos %.1f MB, Nomlet's PDF %.1f MB (%+.1f KB a page), ImageMagick's PDFs %.1f MB\n", "",
                photoBytes / mb, ourBytes / mb, (ourBytes - photoBytes) / 1024.0 / std::max<qsizetype>(1, engineSet.size()),
                sizeOf(magickPdfs) / mb);
    QProcess check;
    check.start("qpdf", {"--check", ourPdf});
    check.waitForFinished(-1);
    const bool checked = check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
    std::printf("%-26s qpdf --check %s; pdfimages -j gives back %d of %d photos byte for byte\n", "",
                checked ? "passes" : "FAILS", photosKept(ourPdf, engineSet, work.filePath("extracted")),
                int(engineSet.size()));
    std::fflush(stdout);
}

// Twenty 5-page PDFs merged, in turns with the qpdf program.
void mergeTask(const QString& self, const QTemporaryDir& work)
{
    QStringList books;
    for (int i = 0; i < 20; ++i) {
        books << work.filePath(QString("part%1.pdf").arg(i + 1, 2, 10, QChar('0')));
        makeBook(books.last(), 5);
    }
    const int turns = 7;
    std::printf("20 PDFs merged: %d turns each, load before %s\n", turns, qPrintable(load()));
    std::vector<Figure> ours, theirs;
    for (int turn = 0; turn < turns; ++turn) {
        for (const QFileInfo& made : QDir(work.path()).entryInfoList({"part01 *.pdf"}, QDir::Files))
            QFile::remove(made.filePath());
        QFile::remove(work.filePath("qpdf-merged20.pdf"));
        ours.push_back(measure(QStringList{engineProgram("merge_engine")} + books));
        theirs.push_back(measure(QStringList{"qpdf", "--empty", "--pages"} + books
                                 + QStringList{"--", work.filePath("qpdf-merged20.pdf")}));
    }
    const Figure our = median(ours);
    const Figure their = median(theirs);
    row("20 PDFs merged", "Nomlet", our);
    row("20 PDFs merged", "qpdf", their);
    if (our.ok && their.ok)
        std::printf("%-26s qpdf / Nomlet: %.2f (goal at least 1)   (load after %s)\n", "",
                    their.seconds / std::max(0.01, our.seconds), qPrintable(load()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // The engine's run needs no display: as in the program, where it runs
    // on a worker, it is the conversion alone, not a window system's start.
    if (argc >= 3 && QByteArray(argv[1]).startsWith("--engine=")) {
        QCoreApplication core(argc, argv);
        const QStringList args = core.arguments();
        return engine(args.at(1).section('=', 1), args.mid(2));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();

    // convert_bench [photos] [png] [pdf] [merge] [merge20] [nomagick]: the
    // tasks named, all without a name; nomagick leaves ImageMagick's PDF out.
    const int count = args.size() > 1 ? args.at(1).toInt() : 50;
    QStringList tasks = args.mid(2);
    const bool magick = !tasks.removeAll("nomagick");
    if (tasks.isEmpty())
        tasks = QStringList{"png", "pdf", "merge", "merge20"};
    QTemporaryDir work(QDir::currentPath() + "/convert-bench-XXXXXX");
    if (!work.isValid() || count < 1)
        return 1;
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("Making %d photos of 4000 × 3000 and a 100-page PDF in %s …\n", count, qPrintable(work.path()));
    std::fflush(stdout);

    QStringList engineSet, vipsSet, magickSet;
    for (const char* set : {"engine", "vips", "magick"})
        QDir().mkpath(work.filePath(set));
    makePhotos(work.filePath("engine"), count);
    for (const QString& name : QDir(work.filePath("engine")).entryList({"*.jpg"}, QDir::Files, QDir::Name)) {
        engineSet << work.filePath("engine/" + name);
        QFile::copy(work.filePath("engine/" + name), work.filePath("vips/" + name));
        QFile::copy(work.filePath("engine/" + name), work.filePath("magick/" + name));
        vipsSet << work.filePath("vips/" + name);
        magickSet << work.filePath("magick/" + name);
    }
    makeBook(work.filePath("book.pdf"), 100);
    QFile::copy(work.filePath("book.pdf"), work.filePath("book2.pdf"));

    std::printf("\n%-26s %-14s %11s %12s\n", "task", "tool", "time", "peak memory");
    if (tasks.contains("png")) {
        const QString photos = QString("%1 photos to PNG").arg(count);
        row(qPrintable(photos), "Nomlet", measure(QStringList{self, "--engine=png"} + engineSet));
        QString vipsLoop = "for f in \"$@\"; do vips copy \"$f\" \"${f%.jpg}.png\" || exit 1; done";
        row(qPrintable(photos), "vips", measure(QStringList{"sh", "-c", vipsLoop, "sh"} + vipsSet));
        QString magickLoop = "for f in \"$@\"; do convert \"$f\" \"${f%.jpg}.png\" || exit 1; done";
        row(qPrintable(photos), "ImageMagick", measure(QStringList{"sh", "-c", magickLoop, "sh"} + magickSet));
    }
    if (tasks.contains("pdf"))
        pdfTask(self, work, engineSet, magickSet, magick);
    if (tasks.contains("merge")) {
        row("100-page PDF merged (x2)", "Nomlet",
            measure({self, "--engine=merge", work.filePath("book.pdf"), work.filePath("book2.pdf")}));
        row("100-page PDF merged (x2)", "qpdf",
            measure({"qpdf", "--empty", "--pages", work.filePath("book.pdf"), work.filePath("book2.pdf"), "--",
                     work.filePath("qpdf-merged.pdf")}));
    }
    if (tasks.contains("merge20"))
        mergeTask(self, work);
    return 0;
}

