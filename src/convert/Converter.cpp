/*
 * Decides from a file's extension which kind it is, which targets it offers and which converter
 * takes the request. targets() filters a fixed catalogue per kind, and for several files keeps
 * what they share. convertNow() first handles the requests that turn many files into one, then
 * goes file by file and gathers paths, problems and notes in a report. convert() and
 * recognizeText() run the blocking work on the global thread pool and bring the result back
 * through onMain().
 */
#include "Converter.h"

#include "Cutout.h"
#include "DocumentConversion.h"
#include "ImageConversion.h"
#include "MediaConversion.h"
#include "PdfConversion.h"
#include "TextReading.h"
#include "Workspace.h"

#include "documents/Slides.h"
#include "base/Lang.h"
#include "platform/SerialQueue.h"

#include <QFileInfo>
#include <QThreadPool>

#include <memory>

namespace {

using Target = Converter::Target;
using Kind = Converter::Kind;

QString shrinkLabel() { return L("Küçült", "Shrink"); }
QString shrinkNote() { return L("gönderilik", "for sharing"); }

QList<Target> catalogue(Kind kind)
{
    // The list order is the order offered, and targets() cuts from the end, so later entries are
    // the first to go. The first field is the key that convertOne() and the converters receive; a
    // new key needs handling there too.
    switch (kind) {
    case Kind::image:
        return {{"pdf", "PDF", {}},
                {"text", L("Yazı", "Text"), L("kopyala", "copy it")},
                {"jpg", "JPG", {}},
                {"png", "PNG", {}},
                {"cutout", L("Arka plan", "Cutout"), L("kişiyi ayır", "keep person")},
                {"small", shrinkLabel(), shrinkNote()},
                {"heic", "HEIC", {}},
                {"tiff", "TIFF", {}}};
    case Kind::pdf:
        return {{"jpg", "JPG", {}},
                {"png", "PNG", {}},
                {"docx", "Word", L("yalnızca yazı", "text only")},
                {"txt", "TXT", {}},
                {"small", shrinkLabel(), shrinkNote()}};
    case Kind::document:
        return {{"pdf", "PDF", {}}, {"docx", "Word", {}}, {"txt", "TXT", {}}, {"rtf", "RTF", {}}, {"html", "HTML", {}}};
    case Kind::video:
        return {{"small", shrinkLabel(), shrinkNote()},
                {"mp4", "MP4", {}},
                {"mov", "MOV", {}},
                {"m4a", L("Ses", "Audio"), {}},
                {"gif", "GIF", {}}};
    case Kind::audio:
        return {{"m4a", "M4A", {}}, {"wav", "WAV", {}}, {"aiff", "AIFF", {}}};
    case Kind::unknown:
        break;
    }
    return {};
}

// The target a file of this extension already is.
QString ownFormat(const QString& ext)
{
    // Spellings of one format fold into the catalogue's key, so photo.jpeg is not offered JPG.
    // Extensions without a catalogue entry pass through and remove nothing: a webp picture keeps
    // all eight image targets.
    if (ext == "jpeg")
        return "jpg";
    if (ext == "tif")
        return "tiff";
    if (ext == "heif")
        return "heic";
    if (ext == "htm")
        return "html";
    if (ext == "aif")
        return "aiff";
    return ext;
}

QString cantConvert() { return L("Bu dosya türünü dönüştüremiyorum.", "I can't convert this file type."); }

Result<Converted> convertOne(const QString& path, const QString& key)
{
    // The kind is worked out again from the path, so files of different kinds can share one key.
    // Cutting out and shrinking have their own functions for pictures, and shrinking for PDFs;
    // MediaConversion gets "small" as an ordinary key.
    switch (Converter::kind(path)) {
    case Kind::image:
        if (key == "cutout")
            return Cutout::run(path);
        if (key == "small")
            return ImageConversion::shrink(path);
        return ImageConversion::convert(path, key);
    case Kind::pdf:
        if (key == "small")
            return PdfConversion::shrink(path);
        return PdfConversion::convert(path, key);
    case Kind::document:
        return DocumentConversion::convert(path, key);
    case Kind::video:
    case Kind::audio:
        return MediaConversion::convert(path, key);
    case Kind::unknown:
        break;
    }
    return Failure{cantConvert()};
}

} // namespace

const QStringList& Converter::imageExts()
{
    // Built on first use and kept until the program ends, so callers may hold the reference. The
    // entries are lower case and contains() is case-sensitive, so kind() needs the extension in
    // lower case.
    static const QStringList exts{"jpg", "jpeg", "png", "heic", "heif", "tif", "tiff", "gif", "bmp", "webp"};
    return exts;
}

const QStringList& Converter::docExts()
{
    static const QStringList exts{"docx", "doc", "rtf", "txt", "html", "htm", "odt", "md"};
    return exts;
}

const QStringList& Converter::videoExts()
{
    static const QStringList exts{"mov", "mp4", "m4v"};
    return exts;
}

const QStringList& Converter::audioExts()
{
    static const QStringList exts{"m4a", "mp3", "wav", "aif", "aiff", "caf", "aac"};
    return exts;
}

Converter::Kind Converter::kind(const QString& path)
{
    const QString ext = Workspace::extension(path);
    if (ext.isEmpty())
        return Kind::unknown;
    if (imageExts().contains(ext))
        return Kind::image;
    if (ext == "pdf")
        return Kind::pdf;
    if (docExts().contains(ext))
        return Kind::document;
    if (videoExts().contains(ext))
        return Kind::video;
    if (audioExts().contains(ext))
        return Kind::audio;
    return Kind::unknown;
}

QList<Converter::Target> Converter::targets(const QString& path)
{
    const QString own = ownFormat(Workspace::extension(path));
    QList<Target> list = catalogue(kind(path));
    // Compares the key alone, as label and note are display texts.
    list.removeIf([&own](const Target& t) { return t.ext == own; });
    return list;
}

QList<Converter::Target> Converter::targets(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    // Starts from the first file's list and strikes what any other file lacks, so order and labels
    // come from the first. With a.jpg and b.png, JPG goes because b lacks it on no account of a,
    // which never offered it, and PNG goes because b is one already; PDF, text, cutout, shrink,
    // HEIC and TIFF remain.
    QList<Target> common = targets(paths.first());
    bool allPdf = kind(paths.first()) == Kind::pdf;
    for (qsizetype i = 1; i < paths.size(); ++i) {
        const QList<Target> theirs = targets(paths.at(i));
        common.removeIf([&theirs](const Target& t) {
            // Matching by key lets differing labels meet: a mov and a wav share "m4a", called
            // Audio in the video list and M4A in the audio list.
            return std::none_of(theirs.begin(), theirs.end(), [&t](const Target& o) { return o.ext == t.ext; });
        });
        allPdf = allPdf && kind(paths.at(i)) == Kind::pdf;
    }
    // Put in front before the cut below, so the limit can never drop it.
    if (paths.size() >= 2 && allPdf)
        common.prepend({"merge", L("Birleştir", "Merge"), L("tek PDF", "one PDF")});
    // The check is needed because resize() would also lengthen a shorter list, filling it with
    // blank targets.
    if (common.size() > kMaxTargets)
        common.resize(kMaxTargets);
    return common;
}

QString Converter::outputURL(const QString& source, const QString& ext, const QString& suffix)
{
    return Slides::freeURL(Workspace::folder(source), Workspace::stem(source) + suffix, ext);
}

Converter::Report Converter::convertNow(const QStringList& paths, const QString& key)
{
    Report report;
    const auto noteDamaged = [&report](const Converted& made) {
        if (!made.damaged.isEmpty())
            report.notes << ImageConversion::damagedNote(made.damaged);
    };
    // For requests that yield a single file from all sources. A failure with an empty message
    // leaves the report empty, so nothing is said.
    const auto whole = [&report, &noteDamaged](const Result<Converted>& made) {
        if (made) {
            report.outputs = {made.value().path};
            noteDamaged(made.value());
        } else if (!made.error().isEmpty()) {
            report.errors << made.error();
        }
    };
    const bool allImages = std::all_of(paths.begin(), paths.end(), [](const QString& p) {
        return imageExts().contains(Workspace::extension(p));
    });
    // Several pictures become one PDF. A single picture, or a mix such as a picture and a Word
    // file, falls through to the loop and gives one PDF per file.
    if (key == "pdf" && paths.size() >= 2 && allImages) {
        whole(ImageConversion::imagesToPDF(paths));
        return report;
    }
    // Has to be caught before the loop, which would hand "merge" to each file's converter
    // separately.
    if (key == "merge") {
        whole(mergePDFs(paths));
        return report;
    }
    // Every conversion here ends before it returns, so results come in the
    // order of the files; one file's failure never stops the others.
    for (const QString& path : paths) {
        const Result<Converted> made = convertOne(path, key);
        // A success may carry a note, so one file can add both an output and a line to the errors.
        // The file name in front tells the user which source the line is about.
        const QString problem = made ? made.value().note : made.error();
        if (made) {
            report.outputs << made.value().path;
            noteDamaged(made.value());
        }
        if (!problem.isEmpty())
            report.errors << QFileInfo(path).fileName() + ": " + problem;
    }
    return report;
}

void Converter::convert(const QStringList& paths, const Target& target, Done done)
{
    const QString key = target.ext;
    // Paths and key are captured by value because the caller's references may be gone when the
    // worker runs. The report is copied again for the main thread, as the worker's own ends with
    // this lambda.
    QThreadPool::globalInstance()->start([paths, key, done = std::move(done)] {
        const Report report = convertNow(paths, key);
        onMain([done, report] {
            // Without a callback the files are still converted; only the announcement is left out.
            if (done)
                done(report.outputs, report.errors, report.notes);
        });
    });
}

Result<QString> Converter::imagesToPDF(const QStringList& paths)
{
    const Result<Converted> made = ImageConversion::imagesToPDF(paths);
    if (!made)
        return Failure{made.error()};
    // Passes on the path alone; convertNow() calls ImageConversion directly because it also needs
    // the list of damaged pictures.
    return made.value().path;
}

Result<QString> Converter::mergePDFs(const QStringList& paths)
{
    return PdfConversion::merge(paths);
}

QString Converter::recognizeTextNow(const QStringList& paths)
{
    return TextReading::recognizeNow(paths);
}

void Converter::recognizeText(const QStringList& paths, std::function<void(const QString&)> done)
{
    // Same route as convert(): the reading blocks a pool thread, and the text travels by value to
    // the main thread.
    QThreadPool::globalInstance()->start([paths, done = std::move(done)] {
        const QString text = TextReading::recognizeNow(paths);
        onMain([done, text] {
            if (done)
                done(text);
        });
    });
}
