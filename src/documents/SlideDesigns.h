#pragma once

#include "Slide.h"
#include "SlideXml.h"
#include "Theme.h"

#include <QSizeF>
#include <QString>

#include <optional>

// One function per slide design. Each gives the design's shapes in drawing
// order (without the footer), or nothing when it has nothing meaningful to
// draw and the bullet list stands in.
namespace SlideDesigns {

// The content column of every design.
inline constexpr qint64 kLeft = 731520;
inline constexpr qint64 kWidth = 10728960;

struct Page {
    const Slides::Slide& slide;
    const Slides::Theme& theme;
    std::optional<QSizeF> image;
};

// The heading above the content, sitting on the bottom edge of its box.
QString titleBlock(const Page& page, int id, SlideXml::Align align);

// Width of each of `n` equal columns with `gap` between them, and where
// column i starts.
inline qint64 columnWidth(qint64 n, qint64 gap) { return (kWidth - (n - 1) * gap) / n; }
inline qint64 columnX(qint64 i, qint64 width, qint64 gap) { return kLeft + i * (width + gap); }

// The accent bar and the white title of the dark section and closing
// slides, the title 0.3 in under the bar.
QString darkHeading(const Page& page, qint64 barY, int titleSize);

QString bullets(const Page& page);
QString section(const Page& page);
QString quote(const Page& page);
QString photo(const Page& page);
QString closing(const Page& page);
QString numbers(const Page& page);
std::optional<QString> chart(const Page& page);
std::optional<QString> timeline(const Page& page);
QString steps(const Page& page);
std::optional<QString> cards(const Page& page);
QString comparison(const Page& page);

} // namespace SlideDesigns
