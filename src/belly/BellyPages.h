#pragma once

#include "frame/Hub.h"

// The belly's hub page: the hub's home page.
namespace BellyPages {

inline constexpr HubTab belly = HubTabs::home;

} // namespace BellyPages
