/*
 * Passes reads and writes straight to the system, repeating a call only when it fails with EINTR;
 * short counts go back to the caller.
 */
#include "FdIo.h"

#include <cerrno>
#include <unistd.h>

long ReadSome(int fd, char *buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, capacity);
        if (count >= 0 || errno != EINTR)
            return static_cast<long>(count);
    }
}

long WriteSome(int fd, std::string_view bytes)
{
    for (;;) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count >= 0 || errno != EINTR)
            return static_cast<long>(count);
    }
}
