#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Opener;

// Small rules shared by every writer of new files and every generator of XML
// or HTML text: free output names, escaping, the language tag, pictures
// re-encoded for packages, theme tints and file-name stems. No state.
namespace Slides {

// The first path in `folder` that names nothing yet: stem.ext (the dot
// always, even with an empty `ext`), then "stem 2.ext", "stem 3.ext", …
// Anything at the path counts as taken, a folder or a dangling symlink
// included. Only looks: prefer claimFreeURL when the caller is about to
// write the file.
QString freeURL(const QString& folder, const QString& stem, const QString& ext);

// Walks the same names as freeURL but takes the first free one by creating
// it, empty, exclusively (0644), so two writers can never end up with the
// same name. A name taken in between is skipped. The caller writes its
// result into the claimed file (and removes it if it gives up).
Result<QString> claimFreeURL(const QString& folder, const QString& stem, const QString& ext);

// Text made safe for XML element content and double-quoted attribute values:
// characters XML cannot carry are dropped (controls other than tab, LF and
// CR; U+FFFE, U+FFFF; unpaired surrogates), then & < > " become entities.
// The apostrophe is left alone; existing entities are escaped once more.
QString xml(const QString& text);

// The language tag of the current interface language, e.g. "tr-TR".
QString langTag();

struct Jpeg {
    QByteArray data;
    double width = 0;
    double height = 0;
};

// The picture at `imagePath` (EXIF orientation applied) shrunk so that its
// longer side is at most `longest` pixels, drawn on opaque white and encoded
// as JPEG of quality 85. Nothing when the file gives no picture.
std::optional<Jpeg> jpeg(const QString& imagePath, int longest = 1600);

// A picture file → "data:<mime>;base64,…", or nothing.
using PictureData = std::function<std::optional<QString>(const QString& file)>;

// `data` with its answers for `files` made before it returns, several at a
// time (decoding pictures is most of what a page with photos costs);
// other files are asked of `data` when they come. `data` must bear being
// called from several threads at once. Empty when `data` is.
PictureData prefetched(const QStringList& files, const PictureData& data);

// `hex6` ("RRGGBB", no "#") moved towards white by `fraction` (0 keeps it,
// 1 gives FFFFFF), upper case. Anything else comes back unchanged.
QString tint(const QString& hex6, double fraction);

// A file-name stem from free text: the ten characters / : \ ? % * | " < >
// become spaces, the ends are trimmed, leading dots removed and the result
// cut to 80 user-perceived characters; `fallback` when nothing is left.
QString safeStem(const QString& text, const QString& fallback);

// The tool's result line after writing `path`, opening the file first when
// `open` is set and an opener is given. Turkish only: it goes to the AI.
QString created(const QString& path, bool open, Opener* opener);

} // namespace Slides
