#pragma once

#include "documents/HtmlText.h"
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
    // What reading a document's text may cost: the bytes of the file
    // (larger is not read, not even copied) and the bounds of reading its
    // HTML, which also end LibreOffice's run at the deadline.
    struct TextBounds {
        qint64 maxBytes = 0;
        HtmlText::Bounds html;
    };
    struct PlainText {
        std::optional<QString> text; // nothing: it cannot be read
        HtmlText::Stopped stopped = HtmlText::Stopped::no;
    };
    // The text of a document (txt, md, html, htm in process; any other kind
    // through LibreOffice, which reads it by its content).
    static PlainText plainText(const QString& path, const TextBounds& bounds);
};
