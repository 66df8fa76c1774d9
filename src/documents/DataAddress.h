#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Pictures that come inside the AI's HTML as "data:image/…;base64," addresses.
// Nothing else is ever loaded: a path or a web address must not pull a file
// of the user or anything from the network into a document.
namespace DataAddress {

// Larger pictures are left out.
inline constexpr qsizetype kMaxBytes = 14'999'999;

struct Picture {
    QString head;    // lower case, up to the comma: "data:image/png;base64"
    QByteArray data; // the bytes as given
    QImage image;    // decoded in full, so that a cut-off file is caught
};

std::optional<Picture> picture(const QString& source);

} // namespace DataAddress
