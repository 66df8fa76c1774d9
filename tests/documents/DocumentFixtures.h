#pragma once

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "PackageFixtures.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>

// Shared by the writers' tests: pictures as data addresses, and the peers
// (python3-docx, openpyxl, LibreOffice, poppler) that read what was written.
// Programs run through the package tests' helpers.
namespace DocumentFixtures {

inline void setLanguage(const QString& code) { raw(Defaults::standard()).set(Lang::key, code); }

using PackageFixtures::python;
using PackageFixtures::run;

// One part of a zip package, as text.
inline QString part(const QString& package, const QString& name)
{
    return python("import sys, zipfile\nsys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())",
                  {package, name});
}

inline QStringList partNames(const QString& package)
{
    QStringList names;
    for (const QString& entry : PackageFixtures::zipEntries(package))
        names << entry.section(' ', 0, 0);
    return names;
}

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage picture(int width, int height, QColor color = QColor(40, 120, 200))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// "data:image/png;base64,…" of a plain picture.
inline QString dataAddress(int width, int height, const char* format = "png", const char* mime = "image/png")
{
    return QString("data:%1;base64,").arg(mime)
           + QString::fromLatin1(encoded(picture(width, height), format).toBase64());
}

// Converts `input` with LibreOffice headless into `outDir`, with a private
// profile; the converted file, or empty.
inline QString office(const QString& input, const QString& format, const QString& outDir)
{
    const QString profile = outDir + "/profile";
    QDir().mkpath(profile);
    const auto result = run("soffice", {"-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                                        "--nolockcheck", "--convert-to", format, "--outdir", outDir, input});
    const QString written = outDir + '/' + QFileInfo(input).completeBaseName() + '.' + format.section(':', 0, 0);
    return result.ok() && QFileInfo(written).size() > 0 ? written : QString();
}

inline QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace DocumentFixtures
