// The converter's figures beside peer tools: photos to PNG and to one PDF
// (engine, vips, ImageMagick), and a 100-page PDF merged (engine, qpdf).
// Every step runs as its own process under /usr/bin/time, so times and
// peak memory are measured the same way for everybody.

#include "convert/Converter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QElapsedTimer>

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1).startsWith("--engine="))
        return engine(args.at(1).section('=', 1), args.mid(2));

    const int count = args.size() > 1 ? args.at(1).toInt() : 50;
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
    const QString photos = QString("%1 photos to PNG").arg(count);
    row(qPrintable(photos), "Nomlet", measure(QStringList{self, "--engine=png"} + engineSet));
    QString vipsLoop = "for f in \"$@\"; do vips copy \"$f\" \"${f%.jpg}.png\" || exit 1; done";
    row(qPrintable(photos), "vips", measure(QStringList{"sh", "-c", vipsLoop, "sh"} + vipsSet));
    QString magickLoop = "for f in \"$@\"; do convert \"$f\" \"${f%.jpg}.png\" || exit 1; done";
    row(qPrintable(photos), "ImageMagick", measure(QStringList{"sh", "-c", magickLoop, "sh"} + magickSet));

    const QString onePdf = QString("%1 photos to one PDF").arg(count);
    row(qPrintable(onePdf), "Nomlet", measure(QStringList{self, "--engine=pdf"} + engineSet));
    // vips has no PDF writer; ImageMagick's stock policy may refuse PDF.
    std::printf("%-26s %-14s   n/a (vips writes no PDF)\n", qPrintable(onePdf), "vips");
    row(qPrintable(onePdf), "ImageMagick",
        measure(QStringList{"convert"} + magickSet + QStringList{work.filePath("magick/all.pdf")}));

    row("100-page PDF merged (x2)", "Nomlet",
        measure({self, "--engine=merge", work.filePath("book.pdf"), work.filePath("book2.pdf")}));
    row("100-page PDF merged (x2)", "qpdf",
        measure({"qpdf", "--empty", "--pages", work.filePath("book.pdf"), work.filePath("book2.pdf"), "--",
                 work.filePath("qpdf-merged.pdf")}));
    return 0;
}
