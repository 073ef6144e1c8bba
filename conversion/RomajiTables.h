#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The romanisation rows, packed for the converter's inner loop. Derived at compile time from
// the two readable tables in RomajiTables.cpp (two-kana combinations and single kana), which
// stay the only place a row is written.
//
// A packed entry holds up to three ASCII letters in its low bytes (first letter lowest) and
// the letter count in bits 24-25; the flags above say how the converter moves on. It copies
// all three letter slots and advances by the count, which saves a branch per kana. Entries are
// looked up by a kana and the kana after it, so that combinations and っ cost no extra step.
namespace RomajiTables {

using Packed = std::uint32_t;

constexpr char16_t firstKana = u'\u3041'; // ぁ
constexpr char16_t lastKana = u'\u3093';  // ん
constexpr std::size_t kanaCount = lastKana - firstKana + 1;
constexpr std::size_t sokuonIndex = u'\u3063' - firstKana; // っ

constexpr Packed pairFlag = 1u << 26;   // the entry covers this kana and the small one after it
constexpr Packed sokuonFlag = 1u << 27; // っ: the letters come from the next kana
constexpr Packed leadsYouon = 1u << 30; // some combination starts with this kana
constexpr Packed known = 1u << 31;      // the kana has a row; units without one are copied
constexpr unsigned flagShift = 24;      // the count and flags stand above the three letters

constexpr unsigned letterCount(Packed entry) noexcept
{
    return (entry >> 24) & 3u;
}

// By kana, then by the kana after it: what the kana writes when followed by that kana. Both
// indexes have one more row, kanaCount, for "not a kana", so that the converter can look up
// whatever it meets without a branch. The flags of a kana are set in every entry of its row.
// A unit without a row has no letters and a count of one: the converter writes the unit.
template <typename Entry> using Rows = std::array<std::array<Entry, kanaCount + 1>, kanaCount + 1>;
using PackedRows = Rows<Packed>;

// The same rows with each letter widened to a UTF-16 unit: three letters in the low 48 bits,
// the count and flags of the packed entry from bit 48 up, and in the top bit whether the unit
// is copied, so that a sign-extending shift makes the mask that picks it.
using WidePacked = std::uint64_t;
constexpr unsigned wideFlagShift = 48;
constexpr WidePacked wideCopyFlag = WidePacked{1} << 63;
using WideRows = Rows<WidePacked>;

// The packed rows; index by kanaIndex().
extern const PackedRows packedRows;
extern const WideRows wideRows;

// Offset of a UTF-16 unit among the kana, or kanaCount when it is not one.
constexpr std::size_t kanaIndex(char16_t unit) noexcept
{
    const std::size_t offset = static_cast<std::size_t>(unit) - firstKana;
    return offset < kanaCount ? offset : kanaCount;
}

} // namespace RomajiTables
