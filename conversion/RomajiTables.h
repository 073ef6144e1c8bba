#pragma once

#include <array>
#include <string_view>

// Lookup over the two romanisation tables (two-kana combinations and single kana),
// derived from their rows once and never changed afterwards.
class RomajiTables final {
public:
    static constexpr char16_t firstKana = u'\u3041'; // ぁ
    static constexpr char16_t lastKana = u'\u3093';  // ん
    static constexpr char16_t sokuon = u'\u3063';    // っ

    // The tables, built on first use.
    static const RomajiTables &instance();

    // Romaji of a single kana, or nullptr when the kana has no row.
    const std::u16string_view *kana(char16_t unit) const noexcept
    {
        return isKana(unit) ? m_kana[unit - firstKana] : nullptr;
    }

    // Romaji of the two-kana combination lead + small, or nullptr when there is no such row.
    const std::u16string_view *youon(char16_t lead, char16_t small) const noexcept
    {
        const int column = smallColumn(small);
        return column >= 0 && isKana(lead) ? m_youon[lead - firstKana][column] : nullptr;
    }

    // Whether some combination starts with this kana, so that its romaji depends on what follows.
    bool startsYouon(char16_t unit) const noexcept
    {
        return isKana(unit) && m_startsYouon[unit - firstKana];
    }

    static constexpr bool isKana(char16_t unit) noexcept
    {
        return unit >= firstKana && unit <= lastKana;
    }

private:
    RomajiTables();

    static constexpr int smallColumn(char16_t small) noexcept
    {
        switch (small) {
        case u'\u3083': // ゃ
            return 0;
        case u'\u3085': // ゅ
            return 1;
        case u'\u3087': // ょ
            return 2;
        default:
            return -1;
        }
    }

    static constexpr std::size_t kanaCount = lastKana - firstKana + 1;
    std::array<const std::u16string_view *, kanaCount> m_kana{};
    std::array<std::array<const std::u16string_view *, 3>, kanaCount> m_youon{};
    std::array<bool, kanaCount> m_startsYouon{};
};
