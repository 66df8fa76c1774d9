#include "OfficePackage.h"

#include "Slides.h"

#include "platform/FreeName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");

// Deflating a JPEG costs time and gains nothing.
bool alreadyCompressed(const QString& name)
{
    static const QStringList kinds{".jpeg", ".jpg", ".png", ".gif", ".mp3", ".mp4", ".m4a", ".wdp"};
    for (const QString& kind : kinds)
        if (name.endsWith(kind, Qt::CaseInsensitive))
            return true;
    return false;
}

// The fastest deflate level: XML parts shrink nearly as well, and a 5,000-row
// sheet packs in a fraction of the default level's time.
constexpr int kDeflateLevel = 1;

Failure zipFailure(zip_error_t* error)
{
    return Failure{QStringLiteral("zip başarısız (%1)").arg(zip_error_code_zip(error))};
}

// A part deflated here, handed to libzip as it is. libzip sets up and frees
// a deflater of some 270 KB for every part it compresses; for a deck's
// hundred small parts that churn of memory (handed back to the system and
// faulted in again each time) cost more than the compressing.
struct Packed {
    QByteArray bytes; // raw deflate
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    qsizetype at = 0;
    zip_error_t error{};
};

zip_int64_t packedSource(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* packed = static_cast<Packed*>(user);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        packed->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qsizetype n = qsizetype(std::min<zip_uint64_t>(length, zip_uint64_t(packed->bytes.size() - packed->at)));
        std::memcpy(data, packed->bytes.constData() + packed->at, size_t(n));
        packed->at += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: // the writer owns it
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &packed->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = packed->size;
        st->comp_size = zip_uint64_t(packed->bytes.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = packed->crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&packed->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&packed->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// One deflater for all the parts of a package, as libzip would set it up.
class Deflater {
public:
    Deflater()
    {
        m_ok = deflateInit2(&m_stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The part deflated, or nothing when it would not shrink (or zlib failed).
    std::unique_ptr<Packed> pack(const QByteArray& data)
    {
        if (!m_ok || deflateReset(&m_stream) != Z_OK || data.size() > qsizetype(UINT32_MAX))
            return nullptr;
        auto packed = std::make_unique<Packed>();
        packed->bytes.resize(qsizetype(deflateBound(&m_stream, uLong(data.size()))));
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(packed->bytes.data());
        m_stream.avail_out = uInt(packed->bytes.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END || qsizetype(m_stream.total_out) >= data.size())
            return nullptr;
        packed->bytes.truncate(qsizetype(m_stream.total_out));
        packed->size = zip_uint64_t(data.size());
        packed->crc = zip_uint32_t(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()),
                                           size_t(data.size())));
        zip_error_init(&packed->error);
        return packed;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

} // namespace

void OfficePackage::add(const QString& name, const QByteArray& data)
{
    const auto found = m_index.constFind(name);
    if (found != m_index.constEnd()) {
        m_parts[*found].data = data;
        return;
    }
    m_index.insert(name, m_parts.size());
    m_parts.append(Part{name, data});
}

bool OfficePackage::contains(const QString& name) const
{
    return m_index.contains(name);
}

QStringList OfficePackage::names() const
{
    QStringList names;
    if (contains(kContentTypes))
        names << kContentTypes;
    for (const Part& part : m_parts)
        if (part.name != kContentTypes)
            names << part.name;
    return names;
}

QByteArray OfficePackage::part(const QString& name) const
{
    const auto found = m_index.constFind(name);
    return found == m_index.constEnd() ? QByteArray() : m_parts.at(*found).data;
}

Result<QString> OfficePackage::write(const QString& folder, const QString& stem, const QString& ext) const
{
    // 0700, named at random, removed with everything in it on every return.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/nomlet-paket-XXXXXX"));
    if (!work.isValid())
        return Failure{work.errorString()};
    const QString archive = work.filePath(QStringLiteral("paket.") + ext);

    int openError = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, &openError);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const Failure failure = zipFailure(&error);
        zip_error_fini(&error);
        return failure;
    }

    Deflater deflater;
    // Deflated parts stay alive here, and the rest in m_parts, until
    // zip_close has read them.
    std::vector<std::unique_ptr<Packed>> packedParts;
    for (const QString& name : names()) {
        const QByteArray& data = m_parts.at(m_index.value(name)).data;
        std::unique_ptr<Packed> packed = alreadyCompressed(name) ? nullptr : deflater.pack(data);
        zip_source_t* source = packed ? zip_source_function(zip, packedSource, packed.get())
                                      : zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const Failure failure = zipFailure(zip_get_error(zip));
            zip_discard(zip);
            return failure;
        }
        // A deflated part keeps the method its source gives; the rest is
        // stored (a JPEG, or a part deflating would not shrink).
        if (packed)
            packedParts.push_back(std::move(packed));
        else
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(zip) != 0) {
        const Failure failure = zipFailure(zip_get_error(zip));
        zip_discard(zip);
        return failure;
    }
    if (!QFile::exists(archive))
        return Failure{QStringLiteral("zip başarısız (0)")};

    // A stem from a title may hold what a file name cannot: no way out of
    // `folder`, no name cut short at a NUL.
    QString clean = stem;
    clean.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return FreeName::moveTo(archive, folder, Slides::safeStem(clean, QStringLiteral("Nomlet")), '.' + ext);
}
