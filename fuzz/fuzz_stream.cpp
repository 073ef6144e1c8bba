// libFuzzer target: kanabell-romaji's stream conversion on arbitrary bytes, read in pieces of
// sizes the input picks. Whatever the pieces, the output and the error offset must equal those
// of converting the whole input at once through UTF-16 (the command line's argument path).

#include "HiraToRomaji.h"
#include "StreamConverter.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Converted {
    std::string out;
    StreamResult result;
};

// Feeds `input` in pieces: the first byte seeds the piece sizes (1 to 16, or all at once).
Converted convertInPieces(std::string_view input, std::uint8_t seed, std::size_t chunkBytes)
{
    Converted converted;
    std::uint32_t state = seed * 2654435761u + 1;
    std::size_t position = 0;
    const auto read = [&](char *buffer, std::size_t capacity) -> long {
        state = state * 1103515245u + 12345u;
        const std::size_t want = seed == 0 ? capacity : 1 + (state >> 16) % 16;
        const std::size_t count = std::min({want, capacity, input.size() - position});
        std::copy_n(input.data() + position, count, buffer);
        position += count;
        return static_cast<long>(count);
    };
    const auto write = [&](std::string_view bytes) {
        converted.out += bytes;
        return true;
    };
    converted.result = ConvertStream(read, write, chunkBytes);
    return converted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t seed = data[0];
    const std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);

    // What the whole input gives through UTF-16.
    std::u16string units;
    const Utf8Decoded decoded = DecodeUtf8(input, units, true);
    std::string expected;
    EncodeUtf8(HiraToRomaji(units), expected);

    for (const std::size_t chunkBytes : {std::size_t{1}, std::size_t{7}, defaultChunkBytes}) {
        const Converted pieces = convertInPieces(input, seed, chunkBytes);
        require(pieces.out == expected);
        if (decoded.invalid) {
            require(pieces.result.status == StreamResult::Status::InvalidUtf8);
            require(pieces.result.invalidOffset == decoded.consumed);
        } else {
            require(pieces.result.status == StreamResult::Status::Done);
        }
    }
    return 0;
}
