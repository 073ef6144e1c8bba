#include "HiraToRomaji.h"

#include "RomajiTables.h"

#include <cstdint>
#include <cstring>

namespace {

using namespace RomajiTables;

// How one encoding shows a kana (its index among the kana, kanaCount for anything else, and
// how many code units it takes) and its table: entries whose letters have the encoding's unit
// width, so that one store writes all three letter slots and a fourth unit of flags.
struct Utf16Text {
    using Unit = char16_t;
    using Entry = WidePacked;
    static constexpr std::size_t kanaUnits = 1;
    static constexpr unsigned flags = wideFlagShift;
    static const WideRows &rows() noexcept { return wideRows; }
    // The letters, or the unit itself where the entry says it is copied.
    static Entry word(Entry entry, Unit unit) noexcept
    {
        const auto copyMask = static_cast<Entry>(static_cast<std::int64_t>(entry) >> 63);
        return entry | (unit & copyMask);
    }
    static std::size_t kanaAt(const Unit *text) noexcept { return kanaIndex(text[0]); }
    static std::size_t kanaAtWhole(const Unit *text) noexcept { return kanaIndex(text[0]); }
};

struct Utf8Text {
    using Unit = char;
    using Entry = Packed;
    static constexpr std::size_t kanaUnits = 3;
    static constexpr unsigned flags = flagShift;
    static const PackedRows &rows() noexcept { return packedRows; }
    // Units without a row are copied before an entry is written.
    static Entry word(Entry entry, Unit) noexcept { return entry; }
    // Every hiragana of the tables is E3 81 xx or E3 82 xx. The input holds whole sequences,
    // so E3 is always a lead byte with two more after it.
    static std::size_t kanaAt(const Unit *text) noexcept
    {
        if (static_cast<unsigned char>(text[0]) != 0xE3)
            return kanaCount;
        return kanaAtWhole(text);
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

// An entry's parts, read from where the encoding's table keeps the packed flags.
template <typename Text> struct EntryOf {
    using Entry = typename Text::Entry;
    static constexpr unsigned shift = Text::flags - flagShift;
    static Entry count(Entry entry) noexcept { return (entry >> Text::flags) & 3; }
    static bool isRow(Entry entry) noexcept { return (entry >> shift) & known; }
    static Entry pair(Entry entry) noexcept { return (entry >> shift) / pairFlag & 1; }
    static Packed packed(Entry entry) noexcept { return static_cast<Packed>(entry >> shift); }
};

// Writes all three letter slots of `word` in one store and moves on by the entry's letter
// count, or not at all for the small half of a combination already written (`taken` is 1).
// Masks, not conditions: the compiler makes no branch of them. Returns whether the next kana
// is such a half.
template <typename Text>
inline typename Text::Entry writeEntry(typename Text::Unit *&out, typename Text::Entry entry,
                                       typename Text::Entry word, typename Text::Entry taken)
{
    using Parts = EntryOf<Text>;
    std::memcpy(out, &word, sizeof word);
    out += Parts::count(entry) & (taken - 1);
    return Parts::pair(entry);
}

// The one conversion loop for both encodings. `out` has room for three units per input unit
// (UTF-16) or one byte per input byte (UTF-8), plus the three units that the four-unit store
// at the last unit may run past the romaji's end.
//
// Each unit is converted on its own from the kana after it, and the loop always moves on by
// one unit or one kana: a small kana that the kana before it took into a combination writes
// nothing. The loads for one unit then never wait for those of the unit before. In UTF-16 the
// main loop has no branch but its own: what to write and how far to move come from the entry,
// so text that mixes kana with line breaks or other characters costs no mispredictions.
//
// `out` is the caller's pointer by value: a store through a reference to it could, as far as
// the compiler knows, change the pointer itself.
template <typename Unit> struct Converted {
    std::size_t consumed;
    Unit *end;
};

template <typename Text>
Converted<typename Text::Unit> convert(const typename Text::Unit *in, std::size_t length,
                                       typename Text::Unit *out, bool atEnd) noexcept
{
    using Entry = typename Text::Entry;
    using Parts = EntryOf<Text>;
    const auto &rows = Text::rows();
    constexpr std::size_t step = Text::kanaUnits;
    std::size_t i = 0;
    Entry taken = 0; // 1: this kana is the small half of a combination already written

    // While a whole kana fits after this one, nothing needs a bounds check. A unit without a
    // row has an entry too, which writes the unit itself.
    if (length >= 2 * step) {
        std::size_t kana = Text::kanaAtWhole(in);
        while (i + 2 * step <= length) {
            const std::size_t next = Text::kanaAtWhole(in + i + step);
            const Entry entry = rows[kana][next];
            if constexpr (step > 1) {
                // Where a kana is longer than other units, where to read next depends on what
                // was read: a branch lets the processor guess that and run ahead, where a
                // selected step would make every kana wait for the one before.
                if (!Parts::isRow(entry)) {
                    *out++ = in[i++];
                    kana = Text::kanaAtWhole(in + i);
                    continue;
                }
            }
            taken = writeEntry<Text>(out, entry, Text::word(entry, in[i]), taken);
            i += step;
            // The kana after this one is the next one looked at.
            kana = next;
        }
    }

    // The last few units, where the next one may be missing.
    while (i < length) {
        const std::size_t kana = Text::kanaAt(in + i);
        const Packed single = Parts::packed(rows[kana][kanaCount]);
        if (!(single & known)) {
            *out++ = in[i++];
            taken = 0;
            continue;
        }
        const bool hasNext = i + step < length;
        if (!hasNext && !atEnd && (single & (sokuonFlag | leadsYouon)))
            break; // its romaji depends on what comes next

        const std::size_t next = hasNext ? Text::kanaAt(in + i + step) : kanaCount;
        const Entry entry = rows[kana][next];
        taken = writeEntry<Text>(out, entry, entry, taken);
        i += step;
    }
    return {i, out};
}

} // namespace

std::size_t AppendRomaji(std::u16string_view input, std::u16string &out, bool atEnd)
{
    const std::size_t start = out.size();
    out.resize(start + input.size() * 3 + 3);
    const auto [consumed, end] =
        convert<Utf16Text>(input.data(), input.size(), out.data() + start, atEnd);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return consumed;
}

std::size_t AppendRomajiUtf8(std::string_view input, std::string &out, bool atEnd)
{
    const std::size_t start = out.size();
    out.resize(start + input.size() + 3);
    const auto [consumed, end] =
        convert<Utf8Text>(input.data(), input.size(), out.data() + start, atEnd);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return consumed;
}

std::u16string HiraToRomaji(std::u16string_view hiragana)
{
    std::u16string romaji;
    AppendRomaji(hiragana, romaji, true);
    return romaji;
}
