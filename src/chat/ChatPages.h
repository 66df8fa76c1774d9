#pragma once

#include "frame/Hub.h"

// The chat's hub page.
namespace ChatPages {

inline constexpr HubTab chat{"chat"};

} // namespace ChatPages
