/*
 * Builds pseudo-random kana text from fixed syllable tables. One seeded generator is passed by
 * reference through every draw, so the sequence of calls decides the text. The word builder draws
 * a length, then rolls a percentage for each piece to choose the table it comes from. Words pile
 * up in one string until the requested size is reached, and the tail is then trimmed, so the
 * result can be shorter than asked but not longer.
 */
#include "Corpus.h"

#include <array>
#include <random>
#include <string_view>

namespace {

// Syllables by rough frequency: the plain ones several times over, so that words look like
// words rather than a uniform shuffle of the table.
constexpr std::string_view commonSyllables[] = {
    "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ", "た", "ち", "つ", "て",
    "と", "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", "ま", "み", "む",
    "め", "も", "や", "ゆ", "よ", "ら", "り", "る", "れ", "ろ", "わ", "を", "あ", "い",
    "う", "え", "お", "う", "い", "ん", "の", "か", "た", "し", "と", "る",
};
constexpr std::string_view voicedSyllables[] = {
    "が", "ぎ", "ぐ", "げ", "ご", "ざ", "じ", "ず", "ぜ", "ぞ", "だ", "ぢ", "づ",
    "で", "ど", "ば", "び", "ぶ", "べ", "ぼ", "ぱ", "ぴ", "ぷ", "ぺ", "ぽ",
};
constexpr std::string_view combinations[] = {
    "きゃ", "きゅ", "きょ", "しゃ", "しゅ", "しょ", "ちゃ", "ちゅ", "ちょ", "にゃ", "にゅ",
    "にょ", "ひゃ", "ひゅ", "ひょ", "みゃ", "みゅ", "みょ", "りゃ", "りゅ", "りょ", "ぎゃ",
    "ぎゅ", "ぎょ", "じゃ", "じゅ", "じょ", "びゃ", "びゅ", "びょ", "ぴゃ", "ぴゅ", "ぴょ",
};
// Kana that can follow a small っ (a consonant to double).
constexpr std::string_view afterSokuon[] = {"か", "き", "く", "こ", "さ", "し", "た",
                                            "ち", "つ", "て", "と", "ぱ", "ぴ", "ぽ"};
constexpr std::string_view foreign[] = {
    "カタカナ", "コーヒー", "漢字", "東京", "日本語", "password", "Tokyo2025", "A-1",
    "😀",        "𠮷野家",   "🍣",    "é",    "ー",     "、",       "。",        " ",
};

template <std::size_t N>
std::string_view pick(const std::string_view (&list)[N], std::mt19937 &random)
{
    return list[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

void appendWord(std::string &out, std::mt19937 &random, CorpusKind kind)
{
    const int kana = std::uniform_int_distribution<int>(3, 20)(random);
    std::uniform_int_distribution<int> percent(0, 99);
    int written = 0;
    while (written < kana) {
        // One roll is tested against rising limits, and a branch that doesn't fit falls through to
        // the next. With one kana left, a roll of 5 in the hiragana variant skips both two-kana
        // branches and takes a voiced syllable.
        const int roll = percent(random);
        if (kind == CorpusKind::Mixed && roll < 10) {
            out += pick(foreign, random);
            // An entry counts as one kana whatever its length, so a mixed word can exceed 20
            // characters.
            ++written;
        } else if (roll < 18 && written + 2 <= kana) {
            out += pick(combinations, random);
            written += 2;
        } else if (roll < 25 && written > 0 && written + 2 <= kana) {
            out += "っ";
            out += pick(afterSokuon, random);
            written += 2;
        } else if (roll < 40) {
            out += pick(voicedSyllables, random);
            ++written;
        } else {
            out += pick(commonSyllables, random);
            ++written;
        }
    }
    out += '\n';
}

} // namespace

std::string MakeCorpus(std::size_t bytes, std::uint32_t seed, CorpusKind kind)
{
    std::mt19937 random(seed);
    std::string text;
    // A hiragana word takes at most 20 * 3 + 1 = 61 bytes, so the last one overshoots within the
    // spare room.
    text.reserve(bytes + 128);
    while (text.size() < bytes)
        appendWord(text, random, kind);
    // Cut at a line end so that no sequence is split.
    text.resize(bytes);
    const std::size_t lastLine = text.rfind('\n');
    // Without a complete line the result is empty: 9 bytes can't hold three kana and their
    // newline, which take 10.
    text.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
    return text;
}
