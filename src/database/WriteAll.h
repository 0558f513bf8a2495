#pragma once

#include <cerrno>
#include <cstddef>

#include <unistd.h>

// Writes all of data to the open file, again after an interruption or a short write; false, with
// errno set, when it cannot.
inline bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
