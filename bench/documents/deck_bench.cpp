// Writes a 40-slide deck with 20 photos (every other slide a picture beside
// its bullets or a full-bleed photo) five times and prints the time of each
// write and the process's peak memory. The photos are made before timing.

#include "documents/PptxWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString makePhoto(const QString& path, int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    painter.fillRect(image.rect(), g);
    // Detail, so that the encoder has real work.
    for (int i = 0; i < 400; ++i)
        painter.fillRect((i * 7919 + seed * 131) % w, (i * 104729 + seed) % h, 40, 30,
                         QColor::fromHsv((i * 13 + seed) % 360, 120, 200));
    painter.end();
    image.save(path, "JPEG", 90);
    return path;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int width = argc > 1 ? std::max(100, atoi(argv[1])) : 2400;
    const int height = width * 2 / 3;
    QTemporaryDir dir;
    QList<Slides::Slide> slides;
    for (int i = 0; i < 40; ++i) {
        Slides::Slide s;
        s.title = QStringLiteral("Slayt %1: okyanuslar ve iklim").arg(i + 1);
        s.bullets = {"Son 40 yılda yüzey ısısı 0,9 °C arttı", "Mercan resiflerinin yarısı risk altında",
                     "2020 | 435", "2025 | 475"};
        s.notes = "Bu slaytta dinleyiciye ana fikri iki cümleyle anlat.";
        static const char* const layouts[] = {"maddeler", "foto", "grafik", "rakamlar", "kartlar"};
        if (i % 2 == 0) {
            s.layout = i % 4 == 0 ? "maddeler" : "foto";
            s.image = makePhoto(dir.filePath(QStringLiteral("foto%1.jpg").arg(i)), width, height, i);
            s.credit = "Foto: Ada";
        } else {
            s.layout = layouts[i % 5];
        }
        slides.append(s);
    }
    const long before = peakKB();
    std::vector<qint64> times;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds();
        timer.start();
        const auto written = Slides::writePPTX("Okyanusları Kurtarmak", "Coğrafya · 10-B", slides,
                                               Slides::Theme::named("okyanus"), dir.path(), "Deste");
        times.push_back(timer.elapsed());
        const double cpu = cpuSeconds() - cpuBefore;
        if (!written) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(written.error()));
            return 1;
        }
        std::printf("write %d: %lld ms (%.0f ms of processor time on all threads), %lld KB\n", round + 1,
                    static_cast<long long>(times.back()), cpu * 1000,
                    static_cast<long long>(QFileInfo(written.value()).size() / 1024));
    }
    std::sort(times.begin(), times.end());
    std::printf("40 slides, 20 photos of %dx%d: median %lld ms, best %lld ms; peak memory %ld MB "
                "(%ld MB before writing)\n",
                width, height,
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(times.front()), peakKB() / 1024,
                before / 1024);
    return 0;
}
