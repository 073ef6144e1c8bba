#include "FdIo.h"

#include <cerrno>

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const long count = WriteSome(fd, bytes);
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
