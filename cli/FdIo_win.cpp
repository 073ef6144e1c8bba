#include "FdIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <io.h>
#include <string>
#include <windows.h>

// The C runtime's calls take and return int counts; the streams must be in binary mode.
namespace {

unsigned int countFor(std::size_t size)
{
    return static_cast<unsigned int>(std::min<std::size_t>(size, INT_MAX));
}

// The console behind a descriptor, or null when it is a file, a pipe or nothing.
HANDLE consoleOf(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// A console shows bytes in its own code page (932 on Japanese Windows), not as UTF-8: the text
// goes to it as UTF-16. Takes whole UTF-8 sequences, up to a bounded piece, and returns the
// count of bytes shown or -1.
long writeToConsole(HANDLE console, std::string_view bytes)
{
    constexpr std::size_t piece = 16 * 1024;
    std::size_t size = std::min(bytes.size(), piece);
    // Never cut a sequence: back up to the start of the one the piece would end in.
    if (size < bytes.size()) {
        while (size > 0 && (static_cast<unsigned char>(bytes[size]) & 0xC0) == 0x80)
            --size;
        if (size == 0)
            size = std::min(bytes.size(), piece);
    }
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(size), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(size), text.data(), units);
    for (std::wstring_view rest = text; !rest.empty();) {
        DWORD written = 0;
        if (!WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written,
                           nullptr) ||
            written == 0) {
            errno = EIO;
            return -1;
        }
        rest.remove_prefix(written);
    }
    return static_cast<long>(size);
}

} // namespace

long ReadSome(int fd, char *buffer, std::size_t capacity)
{
    // A pipe whose writer has gone reads as the end of input, as on POSIX.
    return _read(fd, buffer, countFor(capacity));
}

// To a file or a pipe the bytes go as they are, the same as on other systems.
long WriteSome(int fd, std::string_view bytes)
{
    if (const HANDLE console = consoleOf(fd))
        return writeToConsole(console, bytes);
    return _write(fd, bytes.data(), countFor(bytes.size()));
}
