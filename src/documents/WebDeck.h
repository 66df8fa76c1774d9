#pragma once

#include "Slide.h"
#include "Theme.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Slides {

// A picture file as the value of an image source ("data:" + type +
// ";base64," + bytes), or nothing when it cannot be had. The value is
// inserted unescaped, so it must hold no quote characters.
using ImageData = std::function<std::optional<QString>(const QString& file)>;

// The deck as one offline web page: a cover and one 1280 x 720 section per
// slide, speaker notes on "N", keyboard and click navigation, one printed
// page per section. Styles and script are inline, pictures come only from
// `imageData`, and the page's policy lets it load nothing. Every deck text
// is escaped. Pure: reads no file itself.
QString html(const QString& title, const QString& subtitle, const QList<Slide>& slides, const Theme& theme,
             const QString& coverImage, const QString& coverCredit, const ImageData& imageData);

} // namespace Slides
