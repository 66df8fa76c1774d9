#pragma once

#include "frame/Hub.h"

// The AI's hub page: its connections (the chat module shows its own panel there).
namespace AIPages {

inline constexpr HubTab ai{"ai"};

} // namespace AIPages
