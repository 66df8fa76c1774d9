#pragma once

#include "frame/Hub.h"

// The machine's hub page.
namespace SystemPages {

inline constexpr HubTab machine{"mac"};

} // namespace SystemPages
