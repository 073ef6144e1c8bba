#include "FdIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <io.h>

// The C runtime's calls take and return int counts; the streams must be in binary mode.
namespace {

unsigned int countFor(std::size_t size)
{
    return static_cast<unsigned int>(std::min<std::size_t>(size, INT_MAX));
}

} // namespace

long ReadSome(int fd, char *buffer, std::size_t capacity)
{
    // A pipe whose writer has gone reads as the end of input, as on POSIX.
    return _read(fd, buffer, countFor(capacity));
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const int count = _write(fd, bytes.data(), countFor(bytes.size()));
        if (count < 0)
            return false;
        if (count == 0) { // no progress and no reason given: do not spin
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}
