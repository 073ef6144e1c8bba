#pragma once

#include <cstddef>
#include <string_view>

// Thin wrappers over the system's raw reads and writes (read(2) and write(2), or the C
// runtime's _read and _write on Windows) that retry after signals. Both report failure with
// -1 / false and leave errno set for the message. On Windows a console is written the text as
// UTF-16, since it would read the bytes in its own code page; files and pipes get the bytes.

// The standard streams' descriptors, the same numbers in POSIX and in the Windows C runtime.
constexpr int standardInputFd = 0;
constexpr int standardOutputFd = 1;
constexpr int standardErrorFd = 2;

// Reads up to `capacity` bytes; returns the count (0 at end of input) or -1.
long ReadSome(int fd, char *buffer, std::size_t capacity);

// Writes some of `bytes` in one call; returns the count or -1.
long WriteSome(int fd, std::string_view bytes);

// Writes all of `bytes`, however many calls it takes.
bool WriteAll(int fd, std::string_view bytes);
