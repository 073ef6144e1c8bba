// libFuzzer target: HiraToRomaji on arbitrary UTF-16 (the input bytes read as native-endian
// units). Checks what must hold for any text; any failure aborts.

#include "HiraToRomaji.h"
#include "RomajiTables.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Units that the tables convert; everything else must come out as it went in.
bool hasRow(char16_t unit)
{
    using namespace RomajiTables;
    return packedRows[kanaIndex(unit)][kanaCount] & known;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);

    const std::u16string romaji = HiraToRomaji(text);
    require(HiraToRomaji(text) == romaji);

    // The other units appear in the output in their order, and no kana of the tables does.
    std::size_t found = 0;
    for (const char16_t unit : text) {
        if (hasRow(unit))
            continue;
        found = romaji.find(unit, found);
        require(found != std::u16string::npos);
        ++found;
    }
    for (const char16_t unit : romaji)
        require(!hasRow(unit));

    // Converting the pieces between units the tables do not know and joining them changes
    // nothing: no rule reaches across such a unit.
    std::u16string joined;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || !hasRow(text[i])) {
            joined += HiraToRomaji(std::u16string_view(text).substr(start, i - start));
            if (i < text.size())
                joined += text[i];
            start = i + 1;
        }
    }
    require(joined == romaji);

    // Streaming, cut at a point the input picks, gives the same text.
    if (!text.empty()) {
        const std::size_t cut = text[0] % (text.size() + 1);
        std::u16string streamed;
        std::u16string pending = text.substr(0, cut);
        pending.erase(0, AppendRomaji(pending, streamed, false));
        pending += text.substr(cut);
        require(AppendRomaji(pending, streamed, true) == pending.size());
        require(streamed == romaji);
    }
    return 0;
}
