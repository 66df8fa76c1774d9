#pragma once

#include "platform/Result.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The file converter: from a file's extension alone it knows what the file
// is and what it can become, and it hands one conversion request to the
// converter of each file's kind. Sources are never changed, moved or
// deleted; every output lands beside its source under a free name.
class Converter {
public:
    Converter() = delete;

    // One conversion target: `ext` is the output extension, or one of the
    // keys "text", "cutout", "small" and "merge". Texts are already in the
    // user's language.
    struct Target {
        QString ext;
        QString label;
        QString note;
        bool operator==(const Target& other) const = default;
    };

    enum class Kind { image, pdf, document, video, audio, unknown };

    static const QStringList& imageExts();
    static const QStringList& docExts();
    static const QStringList& videoExts();
    static const QStringList& audioExts();

    static Kind kind(const QString& path);
    // One file's targets in catalogue order, its own format left out.
    static QList<Target> targets(const QString& path);
    // The targets every file offers, "merge" first for two or more PDFs,
    // at most 8. Empty: nothing to offer (no ring).
    static QList<Target> targets(const QStringList& paths);

    static constexpr int kMaxTargets = 8;

    // `notes`: lines for the place card about outputs that were made all
    // the same (a damaged picture that went in).
    using Done = std::function<void(const QStringList& outputs, const QStringList& errors, const QStringList& notes)>;

    // Converts on a worker thread and returns at once; `done` runs exactly
    // once, on the main thread, with everything written and one line per
    // problem. The key "text" belongs to recognizeText() instead.
    static void convert(const QStringList& paths, const Target& target, Done done);

    struct Report {
        QStringList outputs;
        QStringList errors;
        QStringList notes;
    };
    // The same request on the calling thread.
    static Report convertNow(const QStringList& paths, const QString& key);

    // The output path for `source`: its folder, its stem plus `suffix`, the
    // extension, made free. Only looks; publishing takes the next number if
    // the name is gone by then.
    static QString outputURL(const QString& source, const QString& ext, const QString& suffix = {});

    // Called directly by the self test.
    static Result<QString> imagesToPDF(const QStringList& paths);
    static Result<QString> mergePDFs(const QStringList& paths);
    // The text read in the pictures, one empty line between pictures; empty
    // when none was found. Blocks.
    static QString recognizeTextNow(const QStringList& paths);
    // The same on a worker thread; `done` runs on the main thread.
    static void recognizeText(const QStringList& paths, std::function<void(const QString&)> done);
};

inline size_t qHash(const Converter::Target& target, size_t seed = 0)
{
    return qHashMulti(seed, target.ext, target.label, target.note);
}
