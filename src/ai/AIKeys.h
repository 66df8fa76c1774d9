#pragma once

#include "platform/Setting.h"

// The flat settings of the active AI connection. The connection store writes
// them when a connection is activated; the chat engine reads them afresh at
// every question and never reads the connection list itself.
namespace AIKeys {

inline constexpr const char* providerKey = "aiSaglayici";       // "claude", "uyumlu" or "zumbak"
inline constexpr const char* keyAccountKey = "aktifAnahtar";    // key store account of the active key
inline constexpr const char* claudeModelKey = "claudeModel";
inline constexpr const char* workspaceKey = "claudeCalismaAlani";
inline constexpr const char* addressKey = "aiAdres";            // base address of a compatible service
inline constexpr const char* modelKey = "aiModel";              // model of a compatible service

inline const Setting<QString> provider{providerKey, QStringLiteral("claude")};
inline const Setting<QString> keyAccount{keyAccountKey, QString()};
inline const Setting<QString> claudeModel{claudeModelKey, QString()};
inline const Setting<QString> workspace{workspaceKey, QString()};
inline const Setting<QString> address{addressKey, QString()};
inline const Setting<QString> model{modelKey, QString()};

// Key store accounts of the single keys of older versions; the engine falls
// back to them when no account is active.
inline constexpr const char* claudeAccount = "claude-api-key";
inline constexpr const char* otherAccount = "uyumlu-api-key";

} // namespace AIKeys
