#pragma once

#include "frame/Hub.h"

// The looks' hub page.
namespace LooksPages {

inline constexpr HubTab look{"look"};

} // namespace LooksPages
