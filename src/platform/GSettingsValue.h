#pragma once

#include <QString>

#include <optional>

// Reads the desktop's own settings through GIO, in process.
namespace GSettingsValue {

// A string key; nothing when its schema or the key is not installed.
std::optional<QString> string(const char* schemaId, const char* key);

} // namespace GSettingsValue
