#pragma once

#include "Converted.h"

#include "platform/Result.h"

#include <QString>
#include <QStringList>

// PDFs: several joined into one (libqpdf), a smaller copy (ghostscript), the
// pages as pictures and the text as a text or Word file (poppler). Merging
// and the texts it shares are PdfMerge.cpp, which needs qpdf alone, so that
// a program that only merges never loads poppler.
class PdfConversion {
public:
    static constexpr int kMaxPages = 200;          // most pages turned into pictures
    static constexpr double kPixelsPerPoint = 2;
    static constexpr qint64 kMaxPagePixels = 64'000'000; // a hostile media box stays drawable
    static constexpr int kKeepPercent = 95;         // a smaller copy must be below this share
    static constexpr int kShrinkTimeoutMs = 5 * 60 * 1000;
    // The most of the inputs a merge reads into memory: the rest are read
    // from their files as qpdf needs them.
    static constexpr qint64 kMaxMergeInMemory = qint64(256) << 20;

    // Up to `inMemory` bytes of the inputs, in order, are read whole first.
    static Result<QString> merge(const QStringList& paths, qint64 inMemory = kMaxMergeInMemory);
    static Result<QString> shrink(const QString& path);
    // `key`: "jpg", "png", "txt", "docx". Pages past kMaxPages are left out
    // with a note.
    static Result<Converted> convert(const QString& path, const QString& key);

    static QString openFailure();
    static QString writeFailure();
};
