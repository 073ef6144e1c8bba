#include "FdIo.h"

#include <algorithm>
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

long WriteSome(int fd, std::string_view bytes)
{
    return _write(fd, bytes.data(), countFor(bytes.size()));
}
