// Renders the monster to PNG files so a person can look at it:
//   render_monster <folder> [--skin #rrggbb #rrggbb]
// writes monster-204.png, monster-1024.png, chewing-204.png and chewing-1024.png
// as a graphics card draws them (every fur shell, 4× multisampling), and the
// same with -reduced as a software rasteriser draws them.
#include "mascot/MonsterScene.h"
#include "scene/OffscreenRenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path)
{
    if (image.isNull()) {
        std::fprintf(stderr, "no image for %s\n", qPrintable(path));
        return false;
    }
    // Never replace a file that is already there.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists, not replaced\n", qPrintable(path));
        return false;
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: render_monster <folder> [--skin #body #belly]\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(dir.path()));
        return 1;
    }
    scene::OffscreenRenderer renderer;
    if (!renderer.available()) {
        std::fprintf(stderr, "no OpenGL: %s\n", qPrintable(renderer.errorString()));
        return 1;
    }

    MonsterScene monster;
    const int skin = args.indexOf(QStringLiteral("--skin"));
    if (skin > 0 && skin + 2 < args.size()) {
        monster.applySkin(QColor(args.at(skin + 1)), QColor(args.at(skin + 2)));
        monster.state() = MonsterState(); // the picture shows the pose at rest, not the hop
        monster.applyPose();
    }
    bool ok = true;
    const auto both = [&](const QString& name) {
        for (int size : {204, 1024}) {
            ok &= save(renderer.render(monster.scene(), QSize(size, size), scene::RenderQuality::full()),
                       dir.filePath(QStringLiteral("%1-%2.png").arg(name).arg(size)));
            ok &= save(renderer.render(monster.scene(), QSize(size, size), scene::RenderQuality::reduced(0)),
                       dir.filePath(QStringLiteral("%1-%2-reduced.png").arg(name).arg(size)));
        }
    };
    both(QStringLiteral("monster"));

    // Mid-chew: a gulp, then a few ticks until the mouth is open.
    MonsterMotion::gulp(monster.state());
    const MonsterMotion::Pointer none;
    double now = 100;
    for (int i = 0; i < 9; ++i)
        monster.tick(now += 1.0 / 60, none, [] { return 0.5; });
    both(QStringLiteral("chewing"));
    return ok ? 0 : 1;
}
