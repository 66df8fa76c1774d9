/*
 * Converts a finding's kind to its text name and back through one table.
 */
#include "system/DiskReport.h"

namespace {
// Indexed by Kind's numeric value, so the order must match the enum: videos is 2 in both.
const char* const kRawValues[] = {"downloads", "installers", "videos",    "duplicates", "backups",
                                  "caches",    "trash",      "developer", "largest"};
}

QString DiskFinding::rawValue(Kind kind)
{
    return QLatin1String(kRawValues[int(kind)]);
}

std::optional<DiskFinding::Kind> DiskFinding::fromRawValue(const QString& raw)
{
    for (int i = 0; i < int(std::size(kRawValues)); ++i) {
        if (raw == QLatin1String(kRawValues[i]))
            return Kind(i);
    }
    return std::nullopt;
}
