#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Romanises hiragana with the fixed tables: っ doubles the first letter of the next kana's
// romaji, a two-kana combination wins over its first kana alone, and every unit that no table
// knows (katakana, kanji, ー, ASCII, either half of a surrogate pair) is copied unchanged.
std::u16string HiraToRomaji(std::u16string_view hiragana);

// Streaming form: converts `input` and appends the romaji to `out`. Unless `atEnd` is set, a
// trailing unit whose romaji depends on the unit after it (っ, or the first kana of a possible
// combination) is left unconverted. Returns how many units of `input` were consumed; the caller
// passes the rest again at the front of the next piece.
std::size_t AppendRomaji(std::u16string_view input, std::u16string &out, bool atEnd);

// The same conversion straight over UTF-8, for streams that need not be decoded: hiragana
// (E3 81 81 .. E3 82 93) become romaji, every other byte is copied. `input` must be well-formed
// UTF-8 made of whole sequences; the romaji is never longer than the input. Returns how many
// bytes were consumed, as AppendRomaji does.
std::size_t AppendRomajiUtf8(std::string_view input, std::string &out, bool atEnd);
