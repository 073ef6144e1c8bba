#include "RomajiTables.h"

#include <cassert>

namespace {

struct RomajiRow {
    std::u16string_view kana;
    std::u16string_view romaji;
};

// clang-format off
// Two-kana combinations: an i-column kana followed by small ゃ, ゅ or ょ.
// Nothing else combines: ふぁ, てぃ, しぇ and the like are read kana by kana.
constexpr RomajiRow YouonMap[] = {
    {u"きゃ", u"kya"}, {u"きゅ", u"kyu"}, {u"きょ", u"kyo"},
    {u"しゃ", u"sha"}, {u"しゅ", u"shu"}, {u"しょ", u"sho"},
    {u"ちゃ", u"cha"}, {u"ちゅ", u"chu"}, {u"ちょ", u"cho"},
    {u"にゃ", u"nya"}, {u"にゅ", u"nyu"}, {u"にょ", u"nyo"},
    {u"ひゃ", u"hya"}, {u"ひゅ", u"hyu"}, {u"ひょ", u"hyo"},
    {u"みゃ", u"mya"}, {u"みゅ", u"myu"}, {u"みょ", u"myo"},
    {u"りゃ", u"rya"}, {u"りゅ", u"ryu"}, {u"りょ", u"ryo"},
    {u"ぎゃ", u"gya"}, {u"ぎゅ", u"gyu"}, {u"ぎょ", u"gyo"},
    {u"じゃ", u"ja"},  {u"じゅ", u"ju"},  {u"じょ", u"jo"},
    {u"びゃ", u"bya"}, {u"びゅ", u"byu"}, {u"びょ", u"byo"},
    {u"ぴゃ", u"pya"}, {u"ぴゅ", u"pyu"}, {u"ぴょ", u"pyo"},
};

// Single kana. Small kana read as their full-size forms; っ has an empty value because
// it doubles the next consonant instead (see HiraToRomaji).
constexpr RomajiRow KanaMap[] = {
    {u"あ", u"a"},  {u"い", u"i"},   {u"う", u"u"},   {u"え", u"e"},  {u"お", u"o"},
    {u"か", u"ka"}, {u"き", u"ki"},  {u"く", u"ku"},  {u"け", u"ke"}, {u"こ", u"ko"},
    {u"さ", u"sa"}, {u"し", u"shi"}, {u"す", u"su"},  {u"せ", u"se"}, {u"そ", u"so"},
    {u"た", u"ta"}, {u"ち", u"chi"}, {u"つ", u"tsu"}, {u"て", u"te"}, {u"と", u"to"},
    {u"な", u"na"}, {u"に", u"ni"},  {u"ぬ", u"nu"},  {u"ね", u"ne"}, {u"の", u"no"},
    {u"は", u"ha"}, {u"ひ", u"hi"},  {u"ふ", u"fu"},  {u"へ", u"he"}, {u"ほ", u"ho"},
    {u"ま", u"ma"}, {u"み", u"mi"},  {u"む", u"mu"},  {u"め", u"me"}, {u"も", u"mo"},
    {u"や", u"ya"}, {u"ゆ", u"yu"},  {u"よ", u"yo"},
    {u"ら", u"ra"}, {u"り", u"ri"},  {u"る", u"ru"},  {u"れ", u"re"}, {u"ろ", u"ro"},
    {u"わ", u"wa"}, {u"を", u"wo"},  {u"ん", u"n"},
    {u"が", u"ga"}, {u"ぎ", u"gi"},  {u"ぐ", u"gu"},  {u"げ", u"ge"}, {u"ご", u"go"},
    {u"ざ", u"za"}, {u"じ", u"ji"},  {u"ず", u"zu"},  {u"ぜ", u"ze"}, {u"ぞ", u"zo"},
    {u"だ", u"da"}, {u"ぢ", u"di"},  {u"づ", u"du"},  {u"で", u"de"}, {u"ど", u"do"},
    {u"ば", u"ba"}, {u"び", u"bi"},  {u"ぶ", u"bu"},  {u"べ", u"be"}, {u"ぼ", u"bo"},
    {u"ぱ", u"pa"}, {u"ぴ", u"pi"},  {u"ぷ", u"pu"},  {u"ぺ", u"pe"}, {u"ぽ", u"po"},
    {u"ぁ", u"a"},  {u"ぃ", u"i"},   {u"ぅ", u"u"},   {u"ぇ", u"e"},  {u"ぉ", u"o"},
    {u"ゃ", u"ya"}, {u"ゅ", u"yu"},  {u"ょ", u"yo"},  {u"ゎ", u"wa"},
    {u"っ", u""},
};

// clang-format on

static_assert(std::size(YouonMap) == 33);
static_assert(std::size(KanaMap) == 81);

} // namespace

const RomajiTables &RomajiTables::instance()
{
    static const RomajiTables tables;
    return tables;
}

RomajiTables::RomajiTables()
{
    for (const RomajiRow &row : YouonMap) {
        assert(row.kana.size() == 2 && isKana(row.kana[0]) && smallColumn(row.kana[1]) >= 0);
        m_youon[row.kana[0] - firstKana][smallColumn(row.kana[1])] = &row.romaji;
        m_startsYouon[row.kana[0] - firstKana] = true;
    }
    for (const RomajiRow &row : KanaMap) {
        assert(row.kana.size() == 1 && isKana(row.kana[0]));
        m_kana[row.kana[0] - firstKana] = &row.romaji;
    }
}
