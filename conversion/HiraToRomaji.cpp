#include "HiraToRomaji.h"

#include "RomajiTables.h"

namespace {

using namespace RomajiTables;

// How one encoding shows a kana: its index among the kana (kanaCount for anything else) and
// how many code units it takes.
struct Utf16Text {
    using Unit = char16_t;
    static constexpr std::size_t kanaUnits = 1;
    static std::size_t kanaAt(const Unit *text) noexcept { return kanaIndex(text[0]); }
    static std::size_t kanaAtWhole(const Unit *text) noexcept { return kanaIndex(text[0]); }
};

struct Utf8Text {
    using Unit = char;
    static constexpr std::size_t kanaUnits = 3;
    // Every hiragana of the tables is E3 81 xx or E3 82 xx. The input holds whole sequences,
    // so E3 is always a lead byte with two more after it.
    static std::size_t kanaAt(const Unit *text) noexcept
    {
        if (static_cast<unsigned char>(text[0]) != 0xE3)
            return kanaCount;
        const auto second = static_cast<unsigned char>(text[1]);
        const auto third = static_cast<unsigned char>(text[2]);
        return kanaIndex(static_cast<char16_t>(0x3000 | (second & 0x3F) << 6 | (third & 0x3F)));
    }
    // The same where three bytes are known to be there, without a branch.
    static std::size_t kanaAtWhole(const Unit *text) noexcept
    {
        const auto second = static_cast<unsigned char>(text[1]);
        const auto third = static_cast<unsigned char>(text[2]);
        const std::size_t kana =
            kanaIndex(static_cast<char16_t>(0x3000 | (second & 0x3F) << 6 | (third & 0x3F)));
        return static_cast<unsigned char>(text[0]) == 0xE3 ? kana : kanaCount;
    }
};

// What a kana writes, given the kana after it. っ writes only the first letter of the next
// kana's romaji, even where that kana starts a combination (っきゃ → kkya) or the letter is
// unusual (っち → cchi).
inline Packed entryFor(const PackedRows &rows, std::size_t kana, Packed single,
                       std::size_t next) noexcept
{
    return (single & sokuonFlag) ? rows.doubled[next] : rows.cell[kana][rows.column[next]];
}

// Writes all three letter slots and moves on by the entry's letter count, or not at all for the
// small half of a combination already written. Returns whether the next kana is such a half.
template <typename Unit> inline bool writeEntry(Unit *&out, Packed entry, bool taken) noexcept
{
    out[0] = static_cast<Unit>(entry & 0xFF);
    out[1] = static_cast<Unit>((entry >> 8) & 0xFF);
    out[2] = static_cast<Unit>((entry >> 16) & 0xFF);
    out += taken ? 0 : letterCount(entry);
    return entry & pairFlag;
}

// The one conversion loop for both encodings. `out` has room for three units per input unit
// (UTF-16) or one byte per input byte plus one (UTF-8): no kana's romaji is longer than that,
// and the three-slot write at the last kana still ends inside it.
//
// Each kana is converted on its own from the kana after it, and the loop always moves on by
// one kana: a small kana that the kana before it took into a combination writes nothing. The
// loads for one kana then never wait for those of the kana before, and only the check for
// "is this a kana at all" is a branch; the rest are table lookups.
template <typename Text>
std::size_t convert(const typename Text::Unit *in, std::size_t length, typename Text::Unit *&out,
                    bool atEnd) noexcept
{
    const PackedRows &rows = packedRows;
    constexpr std::size_t step = Text::kanaUnits;
    std::size_t i = 0;
    bool taken = false; // this kana is the small half of a combination already written

    // While a whole kana fits after this one, nothing needs a bounds check.
    while (i + 2 * step <= length) {
        const std::size_t kana = Text::kanaAtWhole(in + i);
        if (kana == kanaCount) {
            *out++ = in[i++];
            taken = false;
            continue;
        }
        const std::size_t next = Text::kanaAtWhole(in + i + step);
        const Packed single = rows.cell[kana][otherColumn];
        const Packed entry = entryFor(rows, kana, single, next);
        if (!(single & known)) { // a hiragana without a row
            *out++ = in[i++];
            taken = false;
            continue;
        }
        taken = writeEntry(out, entry, taken);
        i += step;
    }

    // The last few units, where the next one may be missing.
    while (i < length) {
        const std::size_t kana = Text::kanaAt(in + i);
        const Packed single = rows.cell[kana][otherColumn];
        if (!(single & known)) {
            *out++ = in[i++];
            taken = false;
            continue;
        }
        const bool hasNext = i + step < length;
        if (!hasNext && !atEnd && (single & (sokuonFlag | leadsYouon)))
            break; // its romaji depends on what comes next

        const std::size_t next = hasNext ? Text::kanaAt(in + i + step) : kanaCount;
        taken = writeEntry(out, entryFor(rows, kana, single, next), taken);
        i += step;
    }
    return i;
}

} // namespace

std::size_t AppendRomaji(std::u16string_view input, std::u16string &out, bool atEnd)
{
    const std::size_t start = out.size();
    out.resize(start + input.size() * 3);
    char16_t *end = out.data() + start;
    const std::size_t consumed = convert<Utf16Text>(input.data(), input.size(), end, atEnd);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return consumed;
}

std::size_t AppendRomajiUtf8(std::string_view input, std::string &out, bool atEnd)
{
    const std::size_t start = out.size();
    out.resize(start + input.size() + 1);
    char *end = out.data() + start;
    const std::size_t consumed = convert<Utf8Text>(input.data(), input.size(), end, atEnd);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return consumed;
}

std::u16string HiraToRomaji(std::u16string_view hiragana)
{
    std::u16string romaji;
    AppendRomaji(hiragana, romaji, true);
    return romaji;
}
