// Opens the belly page over a store of many eaten files (a private home in a
// temporary folder) and prints: the time to eat them, the time from building
// the page to its grid's first paint, the memory the page took, and the
// frame times of scrolling through every item, pictures loading meanwhile.

#include "../NoOpener.h"
#include "belly/Store.h"
#include "belly/Thumbnails.h"
#include "belly/views/BellyView.h"
#include "belly/views/FileGrid.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "base/Lang.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <cstdio>

namespace {

long rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Everything under one private folder: no real home, no real settings.
void privateHome(const QString& root)
{
    const auto dir = [&](const char* rel) {
        const QString p = root + '/' + rel;
        QDir().mkpath(p);
        return QFile::encodeName(p);
    };
    qputenv("HOME", dir(""));
    qputenv("XDG_DATA_HOME", dir(".local/share"));
    qputenv("XDG_CONFIG_HOME", dir(".config"));
    qputenv("XDG_CACHE_HOME", dir(".cache"));
    qputenv("XDG_STATE_HOME", dir(".local/state"));
    qputenv("XDG_CONFIG_DIRS", dir(".config-dirs"));
    qputenv("TMPDIR", dir("tmp"));
    dir("Desktop");
    dir("Documents");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    privateHome(scratch.path() + "/home");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const QString home = scratch.path() + "/home";
    Defaults::standard().useFile(home + "/.config/Munchery/ayarlar.json");
    Lang::setting.write(Defaults::standard(), QStringLiteral("en"));

    // One in ten a small picture, so that thumbnails have work to do.
    QByteArray png;
    {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 240));
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const QString source = home + "/Desktop/pile";
    QDir().mkpath(source);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const bool picture = i % 10 == 0;
        const QString path = source + QString("/item-%1.%2").arg(i, 5, 10, QChar('0')).arg(picture ? "png" : "txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(picture ? png : QByteArray("text ") + QByteArray::number(i));
        paths << path;
    }

    Store store(home + "/app", home + "/Documents/belly", home + "/Desktop");
    QElapsedTimer clock;
    clock.start();
    store.eat(paths);
    store.settle(0);
    while (store.files().size() < count && clock.elapsed() < 600000)
        store.settle(50);
    std::printf("platform        %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("items           %lld (eaten in %lld ms)\n", (long long)store.files().size(), clock.elapsed());
    QCoreApplication::processEvents();

    const long rssBefore = rssKiB();
    clock.restart();
    auto page = std::make_unique<BellyView>(store, Defaults::standard(), nullptr, nullptr, true, nullptr, std::make_shared<NoOpener>());
    BellyView& view = *page;
    view.setReduceMotion(true); // frame times of scrolling alone
    FileGrid* grid = view.grid();
    qint64 firstPaint = -1;
    QObject::connect(grid, &FileGrid::painted, [&] {
        if (firstPaint < 0)
            firstPaint = clock.elapsed();
    });
    const qint64 constructed = clock.elapsed();
    view.show();
    while (firstPaint < 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("construct       %lld ms\n", constructed);
    std::printf("first paint     %lld ms\n", firstPaint);
    QCoreApplication::processEvents();
    const long rssAfter = rssKiB();
    std::printf("rss             %ld KiB before, %ld KiB after (+%ld KiB)\n", rssBefore, rssAfter,
                rssAfter - rssBefore);

    // Scroll through everything a viewport at a time, each step drawn at once.
    QScrollBar* bar = grid->verticalScrollBar();
    const int step = std::max(1, grid->viewport()->height());
    qint64 worst = 0, total = 0;
    int frames = 0;
    QElapsedTimer frame;
    for (int v = 0; v <= bar->maximum() + step - 1; v += step) {
        frame.start();
        bar->setValue(std::min(v, bar->maximum()));
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
        const qint64 ns = frame.nsecsElapsed();
        worst = std::max(worst, ns);
        total += ns;
        ++frames;
    }
    std::printf("scroll frames   %d, mean %.2f ms, worst %.2f ms\n", frames, total / 1e6 / std::max(1, frames),
                worst / 1e6);
    int pending = 0;
    for (const EatenFile& f : store.files())
        pending += grid->thumbnails()->pending(f.id()) ? 1 : 0;
    std::printf("pictures        %d still pending after the scroll\n", pending);
    std::printf("rss at end      %ld KiB\n", rssKiB());

    // Drops of 1,000 more with the page closed (hidden), then open, then
    // with no page at all (the peer): the store publishes each item and the
    // page must keep up without going over everything each time.
    const auto eatMore = [&](const char* name) {
        QStringList more;
        for (int i = 0; i < 1000; ++i) {
            const QString path = source + QString("/more-%1-%2.txt").arg(name).arg(i, 4, 10, QChar('0'));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("more");
            more << path;
        }
        const qsizetype before = store.files().size();
        const qsizetype target = before + 1000;
        clock.restart();
        store.eat(more);
        while (store.files().size() < target && clock.elapsed() < 600000)
            store.settle(5);
        QCoreApplication::processEvents();
        return std::make_pair(clock.elapsed(), before);
    };
    for (const bool shown : {false, true}) {
        view.setVisible(shown);
        const int paintsBefore = grid->paintCount();
        const auto [ms, before] = eatMore(shown ? "open" : "closed");
        std::printf("eat 1000 into %lld, page %s %lld ms (%d grid paints)\n", (long long)before,
                    shown ? "open:  " : "closed:", ms, grid->paintCount() - paintsBefore);
    }
    page.reset();
    QCoreApplication::processEvents();
    const auto [ms, before] = eatMore("none");
    std::printf("eat 1000 into %lld, no page:     %lld ms\n", (long long)before, ms);
    return 0;
}
