// Renders the monster in a few dressed looks so a person can look at them:
//   render_looks <folder> [size]
// writes <look>.png for each look below (640 px unless a size is given), as
// a graphics card draws them. An existing file is never replaced.
#include "mascot/Look.h"
#include "mascot/MonsterScene.h"
#include "scene/OffscreenRenderer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <functional>

namespace {

// Returns true only once the PNG is written. Written paths go to stdout and failures to stderr, so
// stdout lists just the new pictures.
bool save(const QImage& image, const QString& path)
{
    if (image.isNull()) {
        std::fprintf(stderr, "no image for %s\n", qPrintable(path));
        return false;
    }
    QFile file(path);
    // NewOnly makes the open itself fail when the file exists, leaving no gap between a check and
    // the creation.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        std::fprintf(stderr, "%s: %s, not written\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    // The image goes to an open device, so the format is named here rather than taken from a file
    // suffix.
    if (!image.save(&file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// `name` becomes the file name, and `dress` edits a default Look, so fields it leaves alone keep
// their defaults.
struct Dressed {
    const char* name;
    std::function<void(Look&)> dress;
};

} // namespace

// Exits with 2 for missing arguments, 1 when the folder, OpenGL or any picture fails, and 0 when
// every picture was written.
int main(int argc, char** argv)
{
    // Must exist before the renderer is created. It also removes the options Qt handles itself,
    // such as -platform, so the folder is at index 1 of arguments().
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: render_looks <folder> [size]\n");
        return 2;
    }
    const QDir dir(args.at(1));
    // mkpath() creates missing parent folders too.
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(dir.path()));
        return 1;
    }
    // toInt() gives 0 for text that is no number, so "abc" and "8" both end up as 16 pixels.
    const int size = args.size() > 2 ? std::max(args.at(2).toInt(), 16) : 640;
    scene::OffscreenRenderer renderer;
    if (!renderer.available()) {
        std::fprintf(stderr, "no OpenGL: %s\n", qPrintable(renderer.errorString()));
        return 1;
    }
    const Dressed looks[] = {
        {"default", [](Look&) {}},
        {"witch", [](Look& l) { l.costume = "cadi"; }},
        {"ghost", [](Look& l) { l.costume = "hayalet"; l.mouth = "saskin"; }},
        {"rapper", [](Look& l) {
             l.hair = "orgu"; l.mouth = "altin"; l.glasses = "kalkan"; l.tattoo = "gozyasi";
             l.tattooSpot = "yanak"; l.hat = "kep"; l.necklace = "zincir";
         }},
        {"cap-shades-chain", [](Look& l) { l.hat = "kep"; l.glasses = "gunes"; l.necklace = "zincir"; }},
        {"long-legs", [](Look& l) { l.feet = "bacakli"; l.legSize = 100; l.arms = "kasli"; }},
        {"short-legs-paws", [](Look& l) { l.feet = "pati"; l.legSize = 0; l.arms = "ince"; l.armSize = 0; }},
        {"tattoo-belly", [](Look& l) { l.tattoo = "kalp"; }},
        {"hippie", [](Look& l) {
             l.hair = "afro"; l.glasses = "rondik"; l.tattoo = "baris"; l.tattooSpot = "kol";
             l.hat = "bandana"; l.necklace = "boncuk";
         }},
        {"old-money", [](Look& l) {
             l.hair = "yanatarak"; l.mouth = "kibar"; l.glasses = "dede"; l.hat = "fotr"; l.necklace = "inci";
         }},
        {"vampire-horns", [](Look& l) { l.costume = "vampir"; l.head = "boynuz"; l.mouth = "dil"; }},
        {"pumpkin", [](Look& l) { l.costume = "balkabagi"; }},
        {"mummy-monocle", [](Look& l) { l.costume = "mumya"; l.glasses = "monokl"; l.head = "kedi"; }},
        {"bat-beret", [](Look& l) { l.costume = "yarasa"; l.hat = "bere"; l.head = "anten"; }},
        {"mohawk-bear", [](Look& l) { l.hair = "mohikan"; l.head = "ayi"; l.mouth = "kocaman"; l.eyes = "mavi"; }},
        {"bangs-curl", [](Look& l) { l.hair = "kakul"; l.mouth = "disli"; l.necklace = "baris"; l.tattoo = "yildiz"; l.tattooSpot = "gogus"; }},
        {"single-curl", [](Look& l) { l.hair = "bukle"; l.glasses = "normal"; l.mouth = "sirit"; l.eyes = "yesil"; }},
    };
    bool ok = true;
    // A new monster and Look for each turn keep one outfit from carrying over into the next; the
    // renderer is shared.
    for (const Dressed& d : looks) {
        MonsterScene monster;
        Look look;
        d.dress(look);
        monster.applyLook(look);
        monster.applyPose();
        // &= still calls save() after an earlier failure, so one existing file does not stop the
        // remaining looks, yet the exit code reports it.
        ok &= save(renderer.render(monster.scene(), QSize(size, size), scene::RenderQuality::full()),
                   dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(d.name))));
    }
    return ok ? 0 : 1;
}
