#include "StreamConverter.h"

#include "FdIo.h"
#include "HiraToRomaji.h"
#include "Utf8.h"

#include <cerrno>
#include <string>

namespace {
constexpr std::size_t chunkBytes = 64 * 1024;
}

StreamResult ConvertStream(int inFd, int outFd)
{
    // `bytes` starts with the few bytes of a UTF-8 sequence cut off by the previous read,
    // `units` with the kana AppendRomaji held back because its romaji depends on what follows.
    // Both carries are tiny, so every buffer stays near one chunk in size.
    std::string bytes;
    std::u16string units;
    std::u16string romaji;
    std::string encoded;
    bytes.reserve(chunkBytes + 4);
    units.reserve(chunkBytes + 4);
    romaji.reserve(chunkBytes * 3);
    encoded.reserve(chunkBytes * 9);
    std::uint64_t bytesOffset = 0; // offset of bytes[0] in the whole stream

    for (;;) {
        const std::size_t carried = bytes.size();
        bytes.resize(carried + chunkBytes);
        const long count = ReadSome(inFd, bytes.data() + carried, chunkBytes);
        if (count < 0)
            return {StreamResult::Status::ReadError, 0, errno};
        bytes.resize(carried + static_cast<std::size_t>(count));
        const bool atEnd = count == 0;

        const Utf8Decoded decoded = DecodeUtf8(bytes, units, atEnd);
        // Past an error nothing more comes, so the held-back kana is final like at the end.
        const bool last = atEnd || decoded.invalid;
        romaji.clear();
        units.erase(0, AppendRomaji(units, romaji, last));
        encoded.clear();
        EncodeUtf8(romaji, encoded);
        if (!WriteAll(outFd, encoded))
            return {StreamResult::Status::WriteError, 0, errno};

        if (decoded.invalid)
            return {StreamResult::Status::InvalidUtf8, bytesOffset + decoded.consumed, 0};
        if (atEnd)
            return {};
        bytes.erase(0, decoded.consumed);
        bytesOffset += decoded.consumed;
    }
}
