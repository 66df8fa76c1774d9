#pragma once

#include "platform/Result.h"

#include <QString>

// LibreOffice without a window, for the formats Qt cannot read or write
// (doc, docx, odt, rtf). Each run gets a private profile in the caller's
// work folder, so it never meets the user's running office or settings.
class Office {
public:
    static constexpr int kTimeoutMs = 3 * 60 * 1000;

    // Converts `input` (a file in `workDir`) with soffice's --convert-to
    // `format` into `workDir`/out; gives the written file, or soffice's own
    // words on why not. `inputFilter` forces how the input is read; past
    // `timeoutMs` the run is ended.
    static Result<QString> convert(const QString& input, const QString& format, const QString& workDir,
                                   const QString& inputFilter = {}, int timeoutMs = kTimeoutMs);

    // soffice fills a new profile on its first start, a good part of a short
    // conversion's time. With a folder (tests), the first profile that
    // converted is kept there and later conversions, in this process or
    // another, start from a copy of it, each still in a private profile of
    // its own. Empty (the default) keeps nothing.
    static void keepWarmProfileIn(const QString& folder);
};
