#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class OfficePackage;

// Word documents from the simple HTML the AI writes: headings, paragraphs,
// lists, tables, pictures given as data addresses and emphasis become a
// WordprocessingML package. Results and failures are Turkish: they go back
// to the AI as the document tool's answer.
class Docx {
public:
    // At most this many pictures per document; later ones are left out.
    static constexpr int kMaxPictures = 60;
    // Pictures are never enlarged and shrink to fit this box (EMU).
    static constexpr double kMaxWidthEmu = 5'900'000;
    static constexpr double kMaxHeightEmu = 7'000'000;

    struct Picture {
        QByteArray data;
        QString extension; // "png" or "jpeg"
        double width = 0;  // pixels
        double height = 0;
    };

    // The pictures of one document in the order they were met, named
    // "image1.png", "image2.jpeg", …
    struct Media {
        QList<std::pair<QString, QByteArray>> items;
    };

    // Writes the document as `stem`.docx at a free name in `folder`, never
    // replacing anything; the written path, or the reason.
    static Result<QString> write(const QString& html, const QString& folder, const QString& stem);

    // The package's parts, for writing or for a look inside.
    static Result<OfficePackage> package(const QString& html);

    // A PNG or JPEG picture from a base64 data address; nothing for anything
    // else (paths, web addresses, other formats, over 15 MB, unreadable).
    static std::optional<Picture> decodeImage(const QString& source);
};
