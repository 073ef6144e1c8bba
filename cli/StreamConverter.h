#pragma once

#include "HiraToRomaji.h"
#include "Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// How a stream conversion ended.
struct StreamResult {
    enum class Status { Done, InvalidUtf8, ReadError, WriteError };
    Status status = Status::Done;
    std::uint64_t invalidOffset = 0; // 0-based byte offset of the ill-formed sequence
    int error = 0;                   // errno of a read or write failure
};

constexpr std::size_t defaultChunkBytes = 64 * 1024;

// Converts the UTF-8 that `read(char *buffer, std::size_t capacity)` delivers (a count, 0 at the
// end, -1 with errno set on failure) and hands the result to `write(std::string_view)` (false
// with errno set on failure), a fixed-size piece at a time, so memory stays flat for any input
// size. Bytes that are not hiragana come out unchanged. On invalid UTF-8 everything before the
// bad sequence is converted and written, nothing after it.
template <typename Read, typename Write>
StreamResult ConvertStream(Read &&read, Write &&write, std::size_t chunkBytes = defaultChunkBytes)
{
    // The front of `bytes` carries what the previous piece could not finish: a UTF-8 sequence
    // cut off by the read, and a kana whose romaji depends on what follows (at most 6 bytes).
    constexpr std::size_t maxCarry = 8;
    const auto bytes = std::make_unique<char[]>(chunkBytes + maxCarry);
    std::size_t carried = 0;
    std::string romaji;
    romaji.reserve(chunkBytes + maxCarry);
    std::uint64_t bytesOffset = 0; // offset of bytes[0] in the whole stream

    for (;;) {
        const long count = read(bytes.get() + carried, chunkBytes);
        if (count < 0)
            return {StreamResult::Status::ReadError, 0, errno};
        const std::string_view piece(bytes.get(), carried + static_cast<std::size_t>(count));
        const bool atEnd = count == 0;

        const Utf8Decoded valid = ValidUtf8Prefix(piece, atEnd);
        // Past an error nothing more comes, so the held-back kana is final like at the end.
        const bool last = atEnd || valid.invalid;
        romaji.clear();
        const std::size_t converted =
            AppendRomajiUtf8(piece.substr(0, valid.consumed), romaji, last);
        if (!write(std::string_view(romaji)))
            return {StreamResult::Status::WriteError, 0, errno};

        if (valid.invalid)
            return {StreamResult::Status::InvalidUtf8, bytesOffset + valid.consumed, 0};
        if (atEnd)
            return {};
        carried = piece.size() - converted;
        std::memmove(bytes.get(), piece.data() + converted, carried);
        bytesOffset += converted;
    }
}

// The same over file descriptors, for standard input and output.
StreamResult ConvertStream(int inFd, int outFd);
