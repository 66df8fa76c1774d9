#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

class QTextDocument;

// Text documents: read in process (txt, md, html) or through LibreOffice
// (doc, docx, odt, rtf) into rich text, written as PDF, txt and html by Qt
// and as docx and rtf through LibreOffice.
class DocumentConversion {
public:
    static constexpr double kPaperWidth = 595;  // points
    static constexpr double kPaperHeight = 842;
    static constexpr double kMargin = 56;
    static constexpr const char* kFontFamily = "Helvetica";
    static constexpr int kFontPoints = 12;

    // `key`: "pdf", "docx", "txt", "rtf", "html".
    static Result<QString> convert(const QString& path, const QString& key);
    // Plain `text` as a document named after `source` (Helvetica 12).
    static Result<QString> writePlainText(const QString& text, const QString& source, const QString& key);
    // The text of a document read as above (txt, md, html, htm in process;
    // doc, docx, odt, rtf through LibreOffice); nothing when it cannot be read.
    static std::optional<QString> plainText(const QString& path);
};
