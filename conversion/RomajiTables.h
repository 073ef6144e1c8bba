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
// all three letter slots and advances by the count, which saves a branch per kana.
namespace RomajiTables {

using Packed = std::uint32_t;

constexpr char16_t firstKana = u'\u3041'; // ぁ
constexpr char16_t lastKana = u'\u3093';  // ん
constexpr std::size_t kanaCount = lastKana - firstKana + 1;
constexpr std::size_t sokuonIndex = u'\u3063' - firstKana; // っ

constexpr Packed pairFlag = 1u << 26;   // the entry covers this kana and the small one after it
constexpr Packed sokuonFlag = 1u << 27; // っ: the letters come from the next kana
constexpr Packed leadsYouon = 1u << 30; // some combination starts with this kana
constexpr Packed known = 1u << 31;      // the kana has a row; zero entries are copied as they are

constexpr unsigned letterCount(Packed entry) noexcept
{
    return (entry >> 24) & 3u;
}

// Column of `cell` for whatever follows a kana: small ゃ, ゅ, ょ, or anything else.
constexpr std::size_t otherColumn = 3;

// Every array has one more row, at index kanaCount, for "not a kana": zero entries and
// otherColumn, so that the converter can look up whatever it meets without a branch.
struct PackedRows {
    // By kana, then by the column of the unit after it: the combination's entry where the kana
    // and that small kana have one, the kana's own entry otherwise.
    std::array<std::array<Packed, 4>, kanaCount + 1> cell{};
    // Column of each kana as the unit after another: 0-2 for ゃ, ゅ, ょ, otherColumn for the rest.
    std::array<std::uint8_t, kanaCount + 1> column{};
    // What a っ before each kana writes: the first letter of the kana's romaji, if any.
    std::array<Packed, kanaCount + 1> doubled{};
};

// The packed rows; index by kanaIndex().
extern const PackedRows packedRows;

// Offset of a UTF-16 unit among the kana, or kanaCount when it is not one.
constexpr std::size_t kanaIndex(char16_t unit) noexcept
{
    const std::size_t offset = static_cast<std::size_t>(unit) - firstKana;
    return offset < kanaCount ? offset : kanaCount;
}

} // namespace RomajiTables
