#include "OfficePackage.h"

#include "Slides.h"

#include "platform/FreeName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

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

constexpr zip_uint32_t kDeflateLevel = 1;

Failure zipFailure(zip_error_t* error)
{
    return Failure{QStringLiteral("zip başarısız (%1)").arg(zip_error_code_zip(error))};
}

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

    for (const QString& name : names()) {
        // The bytes stay alive in m_parts until zip_close has read them.
        const QByteArray& data = m_parts.at(m_index.value(name)).data;
        zip_source_t* source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const Failure failure = zipFailure(zip_get_error(zip));
            zip_discard(zip);
            return failure;
        }
        // The fastest deflate level: XML parts shrink nearly as well, and a
        // 5,000-row sheet packs in a fraction of the default level's time.
        if (alreadyCompressed(name))
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        else
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel);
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
