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

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (count == 0) { // no progress and no reason given: do not spin
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}
