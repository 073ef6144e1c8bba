#pragma once

#include <cstddef>
#include <string_view>

// Thin wrappers over read(2) and write(2) that retry after signals. Both report failure
// with -1 / false and leave errno set for the message.

// Reads up to `capacity` bytes; returns the count (0 at end of input) or -1.
long ReadSome(int fd, char *buffer, std::size_t capacity);

// Writes all of `bytes`, however many calls it takes.
bool WriteAll(int fd, std::string_view bytes);
