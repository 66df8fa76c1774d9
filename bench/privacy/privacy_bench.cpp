// Figures of the privacy guard: names classified per second, text judged
// per second, and one scanned page recognised in process against the
// tesseract command on the same page.
//
//   privacy_bench [--names N] [--files N]

#include "../CpuSeconds.h"

#include "platform/ProcessRunner.h"
#include "privacy/ImageLoader.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "privacy/TextRecognizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>


namespace {

// Both lists are indexed by the seeded generators below, so changing their order or length changes
// each name, text and page, and earlier figures no longer compare.
const QStringList kWords = {
    "rapor", "tatil", "fatura", "Banka", "ekstre", "kart", "plan", "sunum", "Ödev", "fotoğraf", "İndirim",
    "notlar", "statement", "invoice", "kimlik", "pasaport", "şifreler", "bordro", "toplantı", "proje",
    "Kartpostal", "embankment", "yedek", "2026", "Mart", "final", "v2", "kopya", "taslak", "özet"};
const QStringList kExtensions = {"pdf", "png", "jpg", "txt", "docx", "xlsx", "heic", "key", "zip", "md"};

// Takes one to four words, as bounded(4) gives 0 to 3, and joins them with a single separator for
// the whole name, e.g. "rapor_Mart_v2.pdf". The generator is passed by reference so that each call
// goes on from the last.
QString randomName(QRandomGenerator& rng)
{
    QStringList parts;
    const int count = 1 + rng.bounded(4);
    for (int i = 0; i < count; ++i)
        parts << kWords.at(rng.bounded(kWords.size()));
    const QString separator = QStringList{" ", "_", "-", "."}.at(rng.bounded(4));
    return parts.join(separator) + '.' + kExtensions.at(rng.bounded(kExtensions.size()));
}

// Builds exactly `bytes` bytes of UTF-8 words, with a number after about one word in eight and a
// line break after about one in twelve.
QByteArray randomText(QRandomGenerator& rng, int bytes, bool withCard)
{
    QByteArray text;
    // The loop can overshoot by one word, number and line break, so the spare 64 bytes avoid a
    // late reallocation.
    text.reserve(bytes + 64);
    while (text.size() < bytes) {
        text += kWords.at(rng.bounded(kWords.size())).toUtf8();
        text += rng.bounded(8) == 0 ? QByteArray(" ") + QByteArray::number(rng.bounded(100000)) + ' ' : QByteArray(" ");
        if (rng.bounded(12) == 0)
            text += '\n';
    }
    text.truncate(bytes);
    // The card text is 19 bytes long (16 digits and 3 spaces) and replaces 19 bytes, so the size
    // stays the same. For 102400 bytes it starts at 51200, deep inside the file, where a reader of
    // the first part alone would miss it.
    if (withCard)
        text.replace(bytes / 2, 19, "4111 1111 1111 1111");
    return text;
}

// An A4 page at 200 dpi, as a scanner gives it: a few paragraphs of text.
QImage scannedPage()
{
    QImage page(1654, 2339, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 200 dots per inch is 200 / 0.0254 = 7874 dots per metre, the unit QImage keeps.
    page.setDotsPerMeterX(qRound(200 / 0.0254));
    page.setDotsPerMeterY(qRound(200 / 0.0254));
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(31); // about 11 points at 200 dpi
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A fixed seed draws the same words on each run, so recognition times can be compared between
    // runs.
    QRandomGenerator rng(42);
    painter.drawText(160, 200, QStringLiteral("Kart: 4111 1111 1111 1111   IBAN: TR33 0006 1005 1978 6457 8413 26"));
    int y = 280;
    for (int paragraph = 0; paragraph < 6 && y < 2000; ++paragraph) {
        QString text;
        for (int w = 0; w < 90; ++w)
            text += kWords.at(rng.bounded(kWords.size())) + ' ';
        const QRect box(160, y, 1654 - 320, 2339);
        // Measured with the same box and flags as the drawing below, so that y moves past the
        // wrapped lines really drawn, plus a gap of 60 pixels.
        const QRect used = painter.boundingRect(box, Qt::TextWordWrap, text);
        painter.drawText(box, Qt::TextWordWrap, text);
        y += used.height() + 60;
    }
    // The painter has to let go of the image before it is handed to the caller.
    painter.end();
    return page;
}

void print(const QString& line)
{
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    // Shows each figure as soon as it is known, even when stdout is a pipe and the later steps
    // take long.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin as it is built;
    // this way the bench needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int names = 100'000;
    int files = 1'000;
    const QStringList args = app.arguments();
    // Stops one short of the end, so an option given last without a value is ignored and the
    // default stands.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--names")
            names = args[i + 1].toInt();
        if (args[i] == "--files")
            files = args[i + 1].toInt();
    }

    // 1. Names.
    QRandomGenerator rng(1);
    // The names are made before the clock starts, so only the classifying is timed. The same
    // generator goes on into the text files, so another --names also changes their content.
    QStringList generated;
    generated.reserve(names);
    for (int i = 0; i < names; ++i)
        generated << randomName(rng);
    QElapsedTimer timer;
    timer.start();
    int privateNames = 0;
    for (const QString& name : generated)
        privateNames += Privacy::sensitiveName(name) ? 1 : 0;
    const double nameSeconds = timer.nsecsElapsed() / 1e9;
    print(QString("names: %1 classified in %2 s = %3 names/s (%4 private)")
              .arg(names)
              .arg(nameSeconds, 0, 'f', 3)
              .arg(names / nameSeconds, 0, 'f', 0)
              .arg(privateNames));

    // 2. Text files of 100 KB, read and judged from disk (a fresh shield:
    // nothing cached).
    QTemporaryDir dir;
    qint64 totalBytes = 0;
    for (int i = 0; i < files; ++i) {
        QFile out(dir.filePath(QString("metin-%1.txt").arg(i)));
        out.open(QIODevice::WriteOnly);
        // Every tenth file carries the card: with 1000 files that is 100, the number to hold the
        // flagged count against. At 102400 bytes each they come to 102.4 MB, as a megabyte is 1e6
        // bytes here.
        const QByteArray text = randomText(rng, 100 * 1024, i % 10 == 0);
        totalBytes += text.size();
        out.write(text);
    }
    // Built after the files and before the clock restarts, so its construction is not timed.
    Privacy shield(&Defaults::standard());
    int flagged = 0;
    timer.restart();
    for (int i = 0; i < files; ++i)
        flagged += shield.contentReason(dir.filePath(QString("metin-%1.txt").arg(i))) ? 1 : 0;
    const double textSeconds = timer.nsecsElapsed() / 1e9;
    print(QString("text: %1 files, %2 MB judged in %3 s = %4 MB/s (%5 with a card)")
              .arg(files)
              .arg(totalBytes / 1e6, 0, 'f', 1)
              .arg(textSeconds, 0, 'f', 3)
              .arg(totalBytes / 1e6 / textSeconds, 0, 'f', 1)
              .arg(flagged));

    // 3. One scanned A4 page at 200 dpi: in process (models loaded on the
    // first call, as a cold start) and then warm, against the command.
    const QString pagePath = dir.filePath("sayfa.png");
    // Drawing and saving the page stay outside the clock; loading it is inside, as the command
    // also has to read the same PNG.
    scannedPage().save(pagePath, "PNG");
    double cpu = cpuSeconds();
    timer.restart();
    // Must remain the first recognition in this process, or the cold figure would no longer
    // include loading the models.
    const QString cold = TextRecognizer::recognize(ImageLoader::fromFile(pagePath));
    const double coldSeconds = timer.nsecsElapsed() / 1e9;
    const double coldCpu = cpuSeconds() - cpu;
    cpu = cpuSeconds();
    timer.restart();
    const QString warm = TextRecognizer::recognize(ImageLoader::fromFile(pagePath));
    const double warmSeconds = timer.nsecsElapsed() / 1e9;
    const double warmCpu = cpuSeconds() - cpu;
    // The character count and the card answer come from the warm text. The page has a card on its
    // first line, so "no" means the speed was reached without reading the page properly.
    print(QString("ocr in process: cold %1 s (cpu %2 s), warm %3 s (cpu %4 s), %5 characters, card found: %6")
              .arg(coldSeconds, 0, 'f', 2)
              .arg(coldCpu, 0, 'f', 2)
              .arg(warmSeconds, 0, 'f', 2)
              .arg(warmCpu, 0, 'f', 2)
              .arg(warm.size())
              .arg(Privacy::sensitiveText(warm).has_value() ? "yes" : "no"));

    const QString tesseract = QStandardPaths::findExecutable("tesseract");
    if (tesseract.isEmpty()) {
        print("tesseract command: not installed, no comparison");
        return 0;
    }
    const auto runCommand = [&](bool oneThread) {
        ProcessRunner::Options options;
        options.program = tesseract;
        options.arguments = {pagePath, "-", "-l", "tur+eng", "--oem", "1", "--psm", "3",
                             "-c", "load_system_dawg=0", "-c", "load_freq_dawg=0"};
        QStringList env = QProcessEnvironment::systemEnvironment().toStringList();
        // An inherited limit is dropped in both cases; otherwise the run with default threads
        // would silently keep the caller's setting.
        env.erase(std::remove_if(env.begin(), env.end(), [](const QString& e) { return e.startsWith("OMP_THREAD_LIMIT="); }),
                  env.end());
        if (oneThread)
            env << "OMP_THREAD_LIMIT=1";
        options.environment = env;
        options.timeoutMs = 300000;
        // Covers the whole life of the command, with process start and model loading, so the cold
        // figure is its closest match.
        QElapsedTimer t;
        t.start();
        const ProcessRunner::Result result = ProcessRunner::run(options);
        return std::make_pair(t.nsecsElapsed() / 1e9, result.ok());
    };
    const auto [oneThread, ok1] = runCommand(true);
    const auto [defaultThreads, ok2] = runCommand(false);
    print(QString("ocr command: %1 s with OMP_THREAD_LIMIT=1%2, %3 s with its default threads%4")
              .arg(oneThread, 0, 'f', 2)
              .arg(ok1 ? "" : " (failed)")
              .arg(defaultThreads, 0, 'f', 2)
              .arg(ok2 ? "" : " (failed)"));
    // Below 1.0 the in-process way is faster: 1.8 s against 2.0 s gives 0.90. The divisor is the
    // command's run limited to one thread.
    print(QString("ratio in process / command (both one thread): cold %1, warm %2 (goal at most 1.0)")
              .arg(coldSeconds / oneThread, 0, 'f', 2)
              .arg(warmSeconds / oneThread, 0, 'f', 2));
    return 0;
}
