#pragma once

#include <cstdint>

// How a stream conversion ended.
struct StreamResult {
    enum class Status { Done, InvalidUtf8, ReadError, WriteError };
    Status status = Status::Done;
    std::uint64_t invalidOffset = 0; // 0-based byte offset of the ill-formed sequence
    int error = 0;                   // errno of a read or write failure
};

// Converts the UTF-8 read from `inFd` and writes the result to `outFd`, a fixed-size piece at
// a time, so memory stays flat for any input size. Bytes that are not hiragana come out
// unchanged. On invalid UTF-8 everything before the bad sequence is converted and written,
// nothing after it.
StreamResult ConvertStream(int inFd, int outFd);
