#include "RomajiTables.h"

#include <iterator>
#include <string_view>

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

constexpr RomajiTables::Packed pack(std::u16string_view romaji)
{
    if (romaji.size() > 3)
        throw "romaji is packed in three letters at most";
    RomajiTables::Packed entry = RomajiTables::known;
    for (std::size_t i = 0; i < romaji.size(); ++i) {
        if (romaji[i] >= 0x80)
            throw "romaji must be ASCII";
        entry |= static_cast<RomajiTables::Packed>(romaji[i]) << (8 * i);
    }
    return entry | static_cast<RomajiTables::Packed>(romaji.size()) << 24;
}

// Column of a unit after a kana: small ゃ, ゅ, ょ, or anything else.
constexpr std::size_t otherColumn = 3;

constexpr std::size_t columnOf(char16_t small)
{
    switch (small) {
    case u'\u3083': // ゃ
        return 0;
    case u'\u3085': // ゅ
        return 1;
    case u'\u3087': // ょ
        return 2;
    default:
        return otherColumn;
    }
}

constexpr bool isKana(char16_t unit)
{
    return RomajiTables::kanaIndex(unit) < RomajiTables::kanaCount;
}

// The rows as the converter meets them: by kana and the column of the unit after it, and what
// a っ before each kana writes. Index kanaCount is "not a kana".
struct Columns {
    std::array<std::array<RomajiTables::Packed, 4>, RomajiTables::kanaCount + 1> cell{};
    std::array<std::size_t, RomajiTables::kanaCount + 1> column{};
    std::array<RomajiTables::Packed, RomajiTables::kanaCount + 1> doubled{};
};

// A row that does not fit the packed form fails the build, not the program.
constexpr Columns columnsOfRows()
{
    using namespace RomajiTables;
    Columns rows{};
    for (std::size_t i = 0; i < kanaCount; ++i)
        rows.column[i] = columnOf(static_cast<char16_t>(firstKana + i));
    rows.column[kanaCount] = otherColumn;
    for (const RomajiRow &row : KanaMap) {
        if (row.kana.size() != 1 || !isKana(row.kana[0]))
            throw "a single-kana row must be one hiragana";
        const Packed entry =
            pack(row.romaji) | (kanaIndex(row.kana[0]) == sokuonIndex ? sokuonFlag : 0);
        rows.cell[kanaIndex(row.kana[0])].fill(entry);
    }
    for (const RomajiRow &row : YouonMap) {
        if (row.kana.size() != 2 || !isKana(row.kana[0]) || columnOf(row.kana[1]) == otherColumn ||
            row.romaji.empty())
            throw "a combination row must be a hiragana and small ゃ, ゅ or ょ, with romaji";
        auto &cells = rows.cell[kanaIndex(row.kana[0])];
        // Without its own row the lead would vanish before anything but the small kana.
        if (!(cells[otherColumn] & known) || (cells[otherColumn] & sokuonFlag))
            throw "the first kana of a combination needs a row of its own";
        cells[columnOf(row.kana[1])] = pack(row.romaji) | pairFlag;
    }
    for (auto &cells : rows.cell) {
        const bool lead = (cells[0] | cells[1] | cells[2]) & pairFlag;
        for (Packed &entry : cells)
            entry |= lead ? leadsYouon : 0;
    }
    for (std::size_t i = 0; i < kanaCount; ++i) {
        const Packed single = rows.cell[i][otherColumn];
        rows.doubled[i] = letterCount(single) > 0 ? (single & 0xFF) | Packed{1} << 24 : 0;
    }
    return rows;
}

// っ writes only the first letter of the next kana's romaji, even where that kana starts a
// combination (っきゃ → kkya) or the letter is unusual (っち → cchi).
constexpr RomajiTables::PackedRows packRows()
{
    using namespace RomajiTables;
    constexpr Columns rows = columnsOfRows();
    PackedRows packed{};
    for (std::size_t kana = 0; kana <= kanaCount; ++kana) {
        const Packed single = rows.cell[kana][otherColumn];
        for (std::size_t next = 0; next <= kanaCount; ++next) {
            Packed &entry = packed[kana][next];
            entry = (single & sokuonFlag) ? (single & ~Packed{0xFFFFFF}) | rows.doubled[next]
                                          : rows.cell[kana][rows.column[next]];
            if (!(entry & known))
                entry = Packed{1} << flagShift;
        }
    }
    return packed;
}

constexpr RomajiTables::WideRows widen(const RomajiTables::PackedRows &packed)
{
    using namespace RomajiTables;
    WideRows wide{};
    for (std::size_t kana = 0; kana < packed.size(); ++kana) {
        for (std::size_t next = 0; next <= kanaCount; ++next) {
            const Packed entry = packed[kana][next];
            WidePacked &widened = wide[kana][next];
            for (unsigned letter = 0; letter < 3; ++letter)
                widened |= WidePacked{(entry >> 8 * letter) & 0xFF} << 16 * letter;
            widened |= WidePacked{entry >> flagShift} << wideFlagShift;
            widened |= (entry & known) ? 0 : wideCopyFlag;
        }
    }
    return wide;
}

} // namespace

constinit const RomajiTables::PackedRows RomajiTables::packedRows = packRows();
constinit const RomajiTables::WideRows RomajiTables::wideRows = widen(packRows());
