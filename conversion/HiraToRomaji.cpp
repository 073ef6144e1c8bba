#include "HiraToRomaji.h"

#include "RomajiTables.h"

std::size_t AppendRomaji(std::u16string_view input, std::u16string &out, bool atEnd)
{
    const RomajiTables &tables = RomajiTables::instance();
    const std::size_t length = input.size();
    std::size_t i = 0;
    while (i < length) {
        const char16_t unit = input[i];
        const bool hasNext = i + 1 < length;
        if (!hasNext && !atEnd && (unit == RomajiTables::sokuon || tables.startsYouon(unit)))
            break;

        if (unit == RomajiTables::sokuon) {
            // Only the first letter, even where the next kana starts a combination (っきゃ → kkya)
            // or the letter is unusual (っち → cchi). The next kana is converted on the next pass.
            if (hasNext) {
                if (const auto *next = tables.kana(input[i + 1]); next && !next->empty())
                    out += next->front();
            }
            ++i;
            continue;
        }
        if (hasNext) {
            if (const auto *pair = tables.youon(unit, input[i + 1])) {
                out += *pair;
                i += 2;
                continue;
            }
        }
        if (const auto *single = tables.kana(unit))
            out += *single;
        else
            out += unit;
        ++i;
    }
    return i;
}

std::u16string HiraToRomaji(std::u16string_view hiragana)
{
    std::u16string romaji;
    romaji.reserve(hiragana.size() * 2);
    AppendRomaji(hiragana, romaji, true);
    return romaji;
}
