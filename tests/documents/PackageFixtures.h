#pragma once

#include "convert/ConvertFixtures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Tests read written packages back with programs nobody here wrote:
// python3 (zipfile, lxml), LibreOffice, pdftotext.
namespace PackageFixtures {

using ConvertFixtures::run;

// Runs a python3 script with `args`; its standard output, trimmed.
inline QString python(const QString& script, const QStringList& args = {})
{
    return ConvertFixtures::out("/usr/bin/python3", QStringList{"-c", script} + args).trimmed();
}

// One line per entry of the zip at `path`: name, compression method (0
// stored, 8 deflated), size.
inline QStringList zipEntries(const QString& path)
{
    return python("import sys, zipfile\n"
                  "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.compress_type, i.file_size)",
                  {path})
        .split('\n', Qt::SkipEmptyParts);
}

} // namespace PackageFixtures
