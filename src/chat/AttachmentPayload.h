#pragma once

#include "privacy/BrainOutput.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class Privacy;

// What the files attached to a message become for the AI: one Turkish note
// line per file (its state, its path and, for text, its content) and the
// pictures beside the message. A file among the secret places (the one
// list the file tools and the sandbox use) is named and refused unread; then
// the privacy shield decides: a private file is named only by its refusal.
// Reads the files synchronously; any thread (it touches no window).
class AttachmentPayload {
public:
    static constexpr int maxImages = 6;
    static constexpr double imageLongest = 1400;
    static constexpr int textBudget = 30000;
    static constexpr int textPerFile = 14000;
    static constexpr qint64 maxPlainBytes = 2'999'999;

    QString note; // empty without files; else ends with two line feeds
    QList<BrainOutput::Image> images;

    static AttachmentPayload build(const QList<QUrl>& files, Privacy& privacy);

    // A picture file of a known extension as a white-backed JPEG (quality
    // 0.8) whose longer side is at most `longest` pixels, never enlarged;
    // nothing when it is no picture or cannot be decoded or encoded.
    static std::optional<BrainOutput::Image> imagePayload(const QString& path, double longest);

private:
    static std::optional<QString> readText(const QString& path, int wanted);
};
