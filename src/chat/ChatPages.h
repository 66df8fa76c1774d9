#pragma once

#include "main/Hub.h"

// The chat's hub page.
namespace ChatPages {

inline constexpr HubTab chat{"chat"};

} // namespace ChatPages
