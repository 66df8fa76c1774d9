#pragma once

#include <QList>
#include <QString>

// One tool result on its way back to the AI: a text and pictures as media
// type and Base64 bytes. A plain value; the privacy filter reads it and
// builds a new one. The chat engine names it Brain::Output.
struct BrainOutput {
    struct Image {
        QString mime;
        QString base64;
        bool operator==(const Image&) const = default;
    };

    QString text;
    QList<Image> images;

    bool operator==(const BrainOutput&) const = default;
};
