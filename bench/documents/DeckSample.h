/*
 * Builds the same forty slides on each call and hands them to the PPTX writer. deck() gives every
 * even index a photo path inside the folder and, when asked, has makePhoto() draw the JPEG there;
 * write() then adds a fixed title, subtitle and theme. A caller that passes false for makePhotos
 * gets the same paths and relies on an earlier call having filled that folder.
 */
#pragma once

// The deck both deck programs write: 40 slides, every other one with a photo
// (a picture beside its bullets or a full-bleed photo).

#include "documents/PptxWriter.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

// w and h must be above zero, as both are divisors below. Equal arguments give an equal picture:
// seed 10 starts the gradient at hue 370 % 360 = 10 and ends it at 130.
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

// width and height matter only when makePhotos is true, so 0 and 0 will do otherwise.
QList<Slides::Slide> deck(const QString& dir, int width, int height, bool makePhotos)
{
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
            s.image = QDir(dir).filePath(QStringLiteral("foto%1.jpg").arg(i));
            if (makePhotos)
                makePhoto(s.image, width, height, i);
            s.credit = "Foto: Ada";
        } else {
            // i is odd here, so i % 5 runs 1, 3, 0, 2, 4 and all five layouts turn up; index 7
            // gets layouts[2], "grafik".
            s.layout = layouts[i % 5];
        }
        slides.append(s);
    }
    return slides;
}

Result<QString> write(const QList<Slides::Slide>& slides, const QString& dir)
{
    return Slides::writePPTX("Okyanusları Kurtarmak", "Coğrafya · 10-B", slides, Slides::Theme::named("okyanus"), dir,
                             "Deste");
}

} // namespace
