#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Seeded test text for the benchmarks, as UTF-8, one word per line: the whole lines that fit
// in `bytes`. Words are 3 to 20 kana of plausible hiragana: syllables with voiced
// and two-kana combinations, small っ before a consonant, ん. The mixed variant also puts
// katakana, kanji, ASCII words and characters outside the BMP between the hiragana.
enum class CorpusKind { Hiragana, Mixed };
std::string MakeCorpus(std::size_t bytes, std::uint32_t seed, CorpusKind kind);
