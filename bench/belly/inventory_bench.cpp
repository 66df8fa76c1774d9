// Times what the belly page recomputes at every redraw for N items (real
// files in a private temporary folder): the list under each order, its day
// sections and the count badge; then the thumbnails of 100 photos, one at a
// time and through the two-thread maker.
#include "belly/BellyTime.h"
#include "belly/Inventory.h"
#include "belly/Thumbnails.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void line(const char* what, int items, qint64 ns)
{
    std::printf("%-36s %6d items  %9.2f ms\n", what, items, ns / 1e6);
}

template <typename F>
qint64 timed(F&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QList<EatenFile> files;
    const double now = BellyTime::now();
    const char* extensions[] = {"png", "pdf", "txt", "zip", "mov", "docx"};
    for (int i = 0; i < n; ++i) {
        const QString name = QString("Rapor %1.%2").arg(i).arg(extensions[i % 6]);
        const QString where = dir.path() + '/' + name;
        QFile file(where);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(100 + (i * 37) % 5000, 'x'));
        EatenFile item;
        item.path = "/home/someone/Desktop/" + name;
        item.storedPath = where;
        item.eatenAt = now - double(i / 10) * 3600.0; // ten per drop, an hour apart
        files << item;
    }

    using namespace Inventory;
    const struct {
        const char* what;
        Order order;
    } orders[] = {{"shown, newest", Order::newest}, {"shown, oldest", Order::oldest},
                  {"shown, by name", Order::name}, {"shown, by size (reads sizes)", Order::size}};
    for (const auto& [what, order] : orders) {
        QList<EatenFile> list;
        line(what, n, timed([&] { list = shown(files, Kind::all, QString(), order); }));
    }
    line("shown, query \"apor 1\"", n, timed([&] { shown(files, Kind::all, "apor 1", Order::newest); }));
    const QList<EatenFile> newest = shown(files, Kind::all, QString(), Order::newest);
    line("sections, newest", n, timed([&] { sections(newest, Order::newest); }));
    line("count badge (reads sizes)", n, timed([&] { countBadge(files); }));
    line("kinds", n, timed([&] { kinds(files); }));

    // Photos of 12 megapixels, as a phone makes them.
    const int photos = 100;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    QStringList paths;
    for (int i = 0; i < photos; ++i) {
        paths << dir.path() + QString("/photo%1.jpg").arg(i);
        photo.save(paths.last(), "JPEG", 85);
    }
    const QString png = dir.path() + "/big.png";
    photo.save(png, "PNG");

    line("thumbnail, one 12 MP JPEG", 1, timed([&] { Thumbnails::make(paths[0]); }));
    line("thumbnail, one 12 MP PNG", 1, timed([&] { Thumbnails::make(png); }));
    const qint64 pooled = timed([&] {
        Thumbnails thumbnails;
        int answers = 0;
        QObject::connect(&thumbnails, &Thumbnails::ready, [&answers] { ++answers; });
        for (int i = 0; i < photos; ++i)
            thumbnails.request(QString::number(i), paths[i]);
        while (answers < photos)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    });
    line("thumbnails, 12 MP JPEGs, 2 threads", photos, pooled);
    std::printf("%-36s %6d items  %9.1f per second\n", "  that is", photos, photos / (pooled / 1e9));
    return 0;
}
