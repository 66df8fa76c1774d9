#pragma once

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>

// Shared by the writers' tests: pictures as data addresses, and the peers
// (python3-docx, openpyxl, LibreOffice, poppler) that read what was written.
namespace DocumentFixtures {

inline void setLanguage(const QString& code) { Defaults::standard().set(Lang::key, code); }

inline ProcessRunner::Result run(const QString& program, const QStringList& args, int timeoutMs = 180000)
{
    ProcessRunner::Options options;
    options.program = program;
    options.arguments = args;
    options.timeoutMs = timeoutMs;
    return ProcessRunner::run(options);
}

// A short python3 script's standard output (errors, on a failure).
inline QString python(const char* script, const QStringList& args = {})
{
    const auto result = run("/usr/bin/python3", QStringList{"-c", QString::fromUtf8(script)} + args);
    if (!result.ok())
        return "python failed: " + QString::fromUtf8(result.stderrBytes);
    return QString::fromUtf8(result.stdoutBytes).trimmed();
}

// One part of a zip package, as text.
inline QString part(const QString& package, const QString& name)
{
    return python("import sys, zipfile\nsys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())",
                  {package, name});
}

inline QStringList partNames(const QString& package)
{
    return python("import sys, zipfile\nprint('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))", {package})
        .split('\n', Qt::SkipEmptyParts);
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
