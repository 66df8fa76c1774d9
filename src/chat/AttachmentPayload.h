#pragma once

#include "privacy/BrainOutput.h"

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

class Privacy;
class QObject;

// What the files attached to a message become for the AI: one Turkish note
// line per file (its state, its path and, for text, its content) and the
// pictures beside the message. A file among the secret places (the one
// list the file tools and the sandbox use) is named and refused unread; then
// the privacy shield decides: a private file is named only by its refusal.
// What a file costs to read is bounded before it is read: its size, by the
// reader its kind goes to, and for whatever LibreOffice reads, a zip package
// by its content (whatever its name) by what it unpacks to, its number of
// parts and XML that declares entities. Reading a document's text is bounded
// in depth and time and stops itself at the bound. `build` reads on the
// calling thread (any thread: it touches no window); `buildLater` reads on
// workers within a time limit, after which their work ends.
class AttachmentPayload {
public:
    static constexpr int maxImages = 6;
    static constexpr double imageLongest = 1400;
    static constexpr int textBudget = 30000;
    static constexpr int textPerFile = 14000;
    static constexpr qint64 maxPlainBytes = 2'999'999;
    // PDF and office files past this are not opened.
    static constexpr qint64 maxDocumentBytes = 100LL * 1000 * 1000;
    // A web page past this is not read.
    static constexpr qint64 maxPageBytes = 20LL * 1000 * 1000;
    // A picture past this is not decoded.
    static constexpr qint64 maxPictureBytes = 256LL * 1024 * 1024;
    // An office package unpacking past this, or of more parts, is not read.
    static constexpr qint64 maxUnpackedBytes = 300LL * 1000 * 1000;
    static constexpr int maxPackageParts = 5000;
    // The reading of all the files of one message.
    static constexpr int readLimitMs = 60'000;

    QString note; // empty without files; else ends with two line feeds
    QList<BrainOutput::Image> images;
    // For the chat: one line per file whose content was left unread for its
    // size or its time.
    QStringList unread;

    static AttachmentPayload build(const QList<QUrl>& files, Privacy& privacy);
    // The same with each file read on a worker thread. `done` runs once on
    // the main thread with what was read within `limitMs`: a file still
    // being read then is named as taking too long. Nothing runs when
    // `context` is gone by then. Call on the main thread; `privacy` must
    // outlive the reading.
    static void buildLater(const QList<QUrl>& files, Privacy& privacy, QObject* context,
                           std::function<void(const AttachmentPayload&)> done, int limitMs = readLimitMs);

    // Why the file is not to be read at all (for the model, Turkish):
    // larger than its kind's bound, or an office package past its bounds;
    // nothing when it may be read.
    static std::optional<QString> tooLarge(const QString& path);

    // A picture file of a known extension as a white-backed JPEG (quality
    // 0.8) whose longer side is at most `longest` pixels, never enlarged;
    // nothing when it is no picture or cannot be decoded or encoded.
    static std::optional<BrainOutput::Image> imagePayload(const QString& path, double longest);

private:
    // One file as read, before the message's budgets are applied.
    struct Piece {
        QString line; // a finished note line: missing, refused, a folder
        std::optional<BrainOutput::Image> image;
        QString text;     // the content, trimmed and masked
        QString tooLarge; // why it was not read
    };
    // Nothing when the time ran out (or `stop` was set) before it was read.
    static std::optional<Piece> read(const QString& path, Privacy& privacy, QDeadlineTimer deadline,
                                     const std::atomic_bool* stop);
    // The note in the files' order; a piece missing was not read in time.
    static AttachmentPayload assemble(const QList<QUrl>& files, const QList<std::optional<Piece>>& pieces);
    struct Text {
        std::optional<QString> text{};
        QString tooLarge{}; // why it was not read
        bool late = false;
    };
    static Text readText(const QString& path, int wanted, QDeadlineTimer deadline, const std::atomic_bool* stop);
};
