#pragma once

#include "platform/Result.h"

#include <QString>

// The document tool's files: Word or PDF from the same simple HTML, and
// comma-separated text. Each is written at a free name for `stem` in
// `folder`, never replacing anything; the written path, or a Turkish reason
// for the AI.
namespace DocumentFile {

// Pictures in a PDF are never enlarged and shrink to fit this box (points).
inline constexpr double kPictureWidth = 470;
inline constexpr double kPictureHeight = 560;

// "docx" through the Word writer; any other kind is laid out as PDF.
Result<QString> make(const QString& kind, const QString& html, const QString& folder, const QString& stem);

// An A4 PDF with 56-point margins. Pictures come only from data addresses.
Result<QString> pdf(const QString& html, const QString& folder, const QString& stem);

// UTF-8 text with a byte-order mark, so that spreadsheet programs read it
// as UTF-8.
Result<QString> csv(const QString& text, const QString& folder, const QString& stem);

} // namespace DocumentFile
