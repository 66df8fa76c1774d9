/*
 * Repeats write(2) until the buffer is used up; an empty one succeeds untouched.
 */
#include "FdWrite.h"

#include <cerrno>
#include <unistd.h>

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A zero return sets no errno, yet callers report it.
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}
