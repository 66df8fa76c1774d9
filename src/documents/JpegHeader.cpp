/*
 * Reads what a JPEG says about itself up to its first scan, then can check that the rest of the
 * file is complete. The header reader walks the marker segments, collecting size, coding,
 * orientation, colour hints and the colour profile, and leaves the device at the first byte of
 * scan data. The completeness check starts from exactly that position, so it must follow a
 * successful header read on the same device. Whether the picture can go into a PDF unchanged is
 * decided from the collected fields alone.
 */
#include "JpegHeader.h"

#include <QIODevice>
#include <QMap>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxIfds = 10;
constexpr qsizetype kMaxProfile = 4 * 1024 * 1024;
constexpr qint64 kChunk = 1 << 20;

// Reads numbers in either byte order. u16 and u32 do not check the range, so fits() must be asked
// first. It holds only a reference, so the bytes must outlive it.
struct Reader {
    const QByteArray& bytes;
    bool little = false;
    // 64-bit arithmetic keeps a 32-bit offset taken from the file from overflowing when a size is
    // added.
    bool fits(qint64 at, qint64 size) const { return at >= 0 && at + size <= bytes.size(); }
    quint32 u16(qint64 at) const
    {
        // Going through uchar keeps bytes above 0x7F from turning negative before they are
        // shifted.
        const auto b = [&](qint64 i) { return quint32(uchar(bytes[i])); };
        return little ? b(at) | b(at + 1) << 8 : b(at) << 8 | b(at + 1);
    }
    quint32 u32(qint64 at) const
    {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    }
};

// The orientation of the first APP1 segment, as Qt reads it: every IFD in
// turn, the first orientation entry decides; one that is no single short of
// 1…8 counts as none.
int exifOrientation(const QByteArray& segment)
{
    // The length is given because the name ends in two zero bytes, which a plain C string would
    // lose. Every failure in this function gives 1, the upright orientation.
    if (!segment.startsWith(QByteArray("Exif\0\0", 6)))
        return 1;
    const QByteArray tiff = segment.mid(6);
    Reader in{tiff};
    if (tiff.startsWith("II"))
        in.little = true;
    else if (!tiff.startsWith("MM"))
        return 1;
    if (!in.fits(0, 8) || in.u16(2) != 42)
        return 1;
    qint64 ifd = in.u32(4);
    qint64 floor = 8;
    for (int n = 0; n < kMaxIfds && ifd != 0; ++n) {
        // Each directory must start at or after the end of the one before, so the chain only moves
        // forward and cannot loop.
        if (ifd < floor || !in.fits(ifd, 2))
            return 1;
        const qint64 entries = in.u16(ifd);
        qint64 at = ifd + 2;
        // An entry has 12 bytes: tag, type at 2, count at 4, value at 8. A directory at 8 with two
        // entries has them at 10 and 22, its link to the next at 34, and sets the floor to 38.
        for (qint64 i = 0; i < entries; ++i, at += 12) {
            if (!in.fits(at, 12))
                return 1;
            if (in.u16(at) != 0x0112)
                continue;
            const quint32 value = in.u16(at + 8);
            const bool valid = in.u16(at + 2) == 3 && in.u32(at + 4) == 1 && value >= 1 && value <= 8;
            return valid ? int(value) : 1;
        }
        if (!in.fits(at, 4))
            return 1;
        floor = at + 4;
        ifd = in.u32(at);
    }
    return 1;
}

// The profile when it is whole and describes `components` channels.
QByteArray checkedProfile(const QByteArray& profile, int components)
{
    // 132 bytes are the fixed 128-byte ICC header and the tag count; the signature stands at
    // offset 36 and the colour space at 16.
    if (profile.size() < 132 || profile.mid(36, 4) != "acsp")
        return {};
    const QByteArray space = profile.mid(16, 4);
    // The space names are padded to four characters, hence the blank after RGB. Four-channel
    // pictures get no profile at all.
    if ((components == 3 && space != "RGB ") || (components == 1 && space != "GRAY") || components == 4)
        return {};
    return profile;
}

bool isFrame(uchar code)
{
    // Three codes in this range are no frames: C4 holds Huffman tables, C8 is reserved and CC sets
    // arithmetic coding conditions.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

} // namespace

// Gives nothing when the data breaks off, a segment is malformed or no frame comes before the
// first scan. A bad profile or orientation only loses that detail.
std::optional<JpegHeader> JpegHeader::read(QIODevice& device)
{
    if (device.read(2) != QByteArray("\xFF\xD8", 2))
        return std::nullopt;
    JpegHeader header;
    bool frame = false;
    bool firstApp1 = true;
    QMap<int, QByteArray> profileParts;
    int profileCount = 0;
    for (;;) {
        char c = 0;
        if (!device.getChar(&c) || uchar(c) != 0xFF)
            return std::nullopt;
        // Any number of FF bytes may fill the space before a marker's code.
        do {
            if (!device.getChar(&c))
                return std::nullopt;
        } while (uchar(c) == 0xFF);
        const uchar code = uchar(c);
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD8))
            continue; // no length follows
        if (code == 0xD9)
            return std::nullopt; // over before any scan
        const QByteArray length = device.read(2);
        if (length.size() != 2)
            return std::nullopt;
        // The stored length counts its own two bytes, so 2 means an empty segment and anything
        // less is invalid.
        const int size = (uchar(length[0]) << 8 | uchar(length[1])) - 2;
        if (size < 0)
            return std::nullopt;
        const QByteArray body = device.read(size);
        if (body.size() != size)
            return std::nullopt;

        if (code == 0xDA) {
            if (!frame)
                return std::nullopt;
            // The profile is used only when every piece has come: with a count of 3, pieces 1 and
            // 3 alone give none. The map is sorted by sequence number, so pieces that arrived as
            // 2, 1, 3 are joined in the right order.
            if (profileCount > 0 && profileParts.size() == profileCount) {
                QByteArray profile;
                for (const QByteArray& part : std::as_const(profileParts))
                    profile += part;
                header.iccProfile = checkedProfile(profile, header.components);
            }
            return header;
        }
        if (isFrame(code)) {
            if (frame) {
                // The first frame's size and components stay; the coding alone makes fitsPdf()
                // refuse the picture.
                header.coding = Coding::Other; // a second frame: not a plain picture
                continue;
            }
            frame = true;
            if (body.size() < 6)
                return std::nullopt;
            header.precision = uchar(body[0]);
            header.height = uchar(body[1]) << 8 | uchar(body[2]);
            header.width = uchar(body[3]) << 8 | uchar(body[4]);
            header.components = uchar(body[5]);
            // Each component takes three bytes after the first six: its name, sampling and table.
            // This check also makes the reads at 6, 9 and 12 below valid.
            if (body.size() < 6 + 3 * header.components)
                return std::nullopt;
            header.coding = code == 0xC0 ? Coding::Baseline
                            : code == 0xC1 ? Coding::Extended
                            : code == 0xC2 ? Coding::Progressive
                                           : Coding::Other;
            header.rgbNames = header.components == 3 && body[6] == 'R' && body[9] == 'G' && body[12] == 'B';
        } else if (code == 0xE0) {
            header.jfif = header.jfif || body.startsWith(QByteArray("JFIF\0", 5));
        } else if (code == 0xE1) {
            // Only the first APP1 segment counts, even when it holds something other than Exif and
            // so gives 1.
            if (firstApp1)
                header.orientation = exifOrientation(body);
            firstApp1 = false;
        } else if (code == 0xE2 && body.startsWith(QByteArray("ICC_PROFILE\0", 12)) && body.size() > 14) {
            const int sequence = uchar(body[12]);
            const int count = uchar(body[13]);
            // The first piece sets the count that the later ones must repeat.
            if (profileCount == 0)
                profileCount = count;
            qsizetype total = body.size();
            for (const QByteArray& part : std::as_const(profileParts))
                total += part.size();
            // Once the count is -1 no later piece can match it, as a byte is never negative, so
            // the profile stays rejected. A count of 0 ends here too, since no sequence number
            // fits it.
            if (count != profileCount || sequence < 1 || sequence > count || total > kMaxProfile)
                profileCount = -1; // pieces that do not add up: no profile
            else
                profileParts.insert(sequence, body.mid(14));
        } else if (code == 0xEE && body.startsWith("Adobe") && body.size() >= 12) {
            header.adobe = true;
            // The transform follows the five-byte name, a two-byte version and two two-byte flags:
            // 5 + 2 + 4 = 11.
            header.adobeTransform = uchar(body[11]);
        }
    }
}

bool JpegHeader::restIsWhole(QIODevice& device)
{
    // Entropy-coded bytes run until a marker; segments between scans are
    // passed over by their length, so no byte inside them is taken for a
    // marker. Bytes after the end marker (some cameras pad) do not matter.
    enum class At { data, marker, length, segment };
    // The state lives outside the read loop, so a marker, a length or a segment may be split
    // between two chunks.
    At at = At::data;
    bool inScan = true;
    qint64 scanBytes = 0;
    uchar segmentCode = 0;
    int lengthRead = 0;
    qint64 left = 0;
    for (;;) {
        const QByteArray chunk = device.read(kChunk);
        if (chunk.isEmpty())
            return false; // cut off before its end marker
        const uchar* p = reinterpret_cast<const uchar*>(chunk.constData());
        const uchar* const end = p + chunk.size();
        while (p < end) {
            switch (at) {
            case At::data: {
                // Jumps to the next FF at once instead of stepping through the data. The FF itself
                // is not counted yet, as the byte after it decides what it means.
                const auto* mark = static_cast<const uchar*>(std::memchr(p, 0xFF, size_t(end - p)));
                scanBytes += (mark ? mark : end) - p;
                p = mark ? mark + 1 : end;
                if (mark)
                    at = At::marker;
                break;
            }
            case At::marker: {
                const uchar code = *p++;
                if (code == 0xFF)
                    break; // fill before a marker
                if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
                    // FF 00 stands for one data byte and counts; a restart marker carries none. A
                    // scan of 12 FF 00 thus counts 2, while one holding only FF D0 counts 0 and
                    // fails at the next real marker.
                    scanBytes += code == 0x00; // a stuffed 0xFF, or a restart
                    at = At::data;
                    break;
                }
                if (inScan && scanBytes == 0)
                    return false; // a scan with no data
                inScan = false;
                if (code == 0xD9)
                    return true;
                if (code == 0x01) {
                    at = At::data;
                    break;
                }
                segmentCode = code;
                lengthRead = 0;
                left = 0;
                at = At::length;
                break;
            }
            case At::length:
                // The high byte comes first: 00 0C gives 12, less the two length bytes leaves 10
                // to pass over.
                left = left << 8 | *p++;
                if (++lengthRead == 2) {
                    left -= 2;
                    if (left < 0)
                        return false;
                    at = At::segment;
                }
                break;
            case At::segment: {
                // Takes no more than this chunk holds; the rest is passed over in the next one.
                const qint64 step = std::min<qint64>(left, end - p);
                p += step;
                left -= step;
                break;
            }
            }
            // Stands after the switch so that a segment with nothing left, such as one of length
            // 2, ends at once and the next byte is read as data.
            if (at == At::segment && left == 0) {
                // Only a scan header is followed by entropy-coded data, so only then must bytes be
                // found before the next marker.
                inScan = segmentCode == 0xDA;
                scanBytes = 0;
                at = At::data;
            }
        }
    }
}

bool JpegHeader::fitsPdf() const
{
    const bool plain = coding == Coding::Baseline || coding == Coding::Extended || coding == Coding::Progressive;
    if (!plain || precision != 8 || width < 1 || height < 1 || (components != 1 && components != 3))
        return false;
    // A single grey channel leaves no choice between RGB and YCbCr.
    if (components == 1)
        return true;
    // A JPEG decoder takes JFIF as YCbCr, then the Adobe segment, then the
    // components' names; a PDF viewer listens to the Adobe segment alone.
    const bool decoderRgb = !jfif && (adobe ? adobeTransform == 0 : rgbNames);
    const bool viewerRgb = adobe && adobeTransform == 0;
    // Both must reach the same colours. Components named R, G, B with neither JFIF nor Adobe
    // segment are RGB to the decoder but YCbCr to the viewer, so the answer is no. An Adobe
    // transform of 0 without JFIF is RGB to both and fits.
    return decoderRgb == viewerRgb;
}
