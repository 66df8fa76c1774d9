#pragma once

#include <cstddef>

// Writes all `size` bytes to `fd`: a write cut short is continued and one
// interrupted by a signal retried. False with errno set otherwise; a write
// that takes nothing of a non-empty rest counts as a full device (ENOSPC)
// rather than a reason to spin.
bool writeAll(int fd, const char* data, std::size_t size);
