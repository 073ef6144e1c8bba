#include "HiraToRomaji.h"
#include "RomajiProgram.h"

#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace {

QString romajiOf(const QString &text)
{
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    return QString::fromStdU16String(HiraToRomaji(view));
}

// The same text through the UTF-8 form that the command line uses.
QString romajiOfUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::string romaji;
    AppendRomajiUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     romaji, true);
    return QString::fromStdString(romaji);
}

// Each row of both tables, written out independently of the converter's own tables.
const char *const youonRows[][2] = {
    {"きゃ", "kya"}, {"きゅ", "kyu"}, {"きょ", "kyo"}, {"しゃ", "sha"}, {"しゅ", "shu"},
    {"しょ", "sho"}, {"ちゃ", "cha"}, {"ちゅ", "chu"}, {"ちょ", "cho"}, {"にゃ", "nya"},
    {"にゅ", "nyu"}, {"にょ", "nyo"}, {"ひゃ", "hya"}, {"ひゅ", "hyu"}, {"ひょ", "hyo"},
    {"みゃ", "mya"}, {"みゅ", "myu"}, {"みょ", "myo"}, {"りゃ", "rya"}, {"りゅ", "ryu"},
    {"りょ", "ryo"}, {"ぎゃ", "gya"}, {"ぎゅ", "gyu"}, {"ぎょ", "gyo"}, {"じゃ", "ja"},
    {"じゅ", "ju"},  {"じょ", "jo"},  {"びゃ", "bya"}, {"びゅ", "byu"}, {"びょ", "byo"},
    {"ぴゃ", "pya"}, {"ぴゅ", "pyu"}, {"ぴょ", "pyo"},
};
const char *const kanaRows[][2] = {
    {"あ", "a"},  {"い", "i"},  {"う", "u"},  {"え", "e"},  {"お", "o"},   {"か", "ka"},
    {"き", "ki"}, {"く", "ku"}, {"け", "ke"}, {"こ", "ko"}, {"さ", "sa"},  {"し", "shi"},
    {"す", "su"}, {"せ", "se"}, {"そ", "so"}, {"た", "ta"}, {"ち", "chi"}, {"つ", "tsu"},
    {"て", "te"}, {"と", "to"}, {"な", "na"}, {"に", "ni"}, {"ぬ", "nu"},  {"ね", "ne"},
    {"の", "no"}, {"は", "ha"}, {"ひ", "hi"}, {"ふ", "fu"}, {"へ", "he"},  {"ほ", "ho"},
    {"ま", "ma"}, {"み", "mi"}, {"む", "mu"}, {"め", "me"}, {"も", "mo"},  {"や", "ya"},
    {"ゆ", "yu"}, {"よ", "yo"}, {"ら", "ra"}, {"り", "ri"}, {"る", "ru"},  {"れ", "re"},
    {"ろ", "ro"}, {"わ", "wa"}, {"を", "wo"}, {"ん", "n"},  {"が", "ga"},  {"ぎ", "gi"},
    {"ぐ", "gu"}, {"げ", "ge"}, {"ご", "go"}, {"ざ", "za"}, {"じ", "ji"},  {"ず", "zu"},
    {"ぜ", "ze"}, {"ぞ", "zo"}, {"だ", "da"}, {"ぢ", "di"}, {"づ", "du"},  {"で", "de"},
    {"ど", "do"}, {"ば", "ba"}, {"び", "bi"}, {"ぶ", "bu"}, {"べ", "be"},  {"ぼ", "bo"},
    {"ぱ", "pa"}, {"ぴ", "pi"}, {"ぷ", "pu"}, {"ぺ", "pe"}, {"ぽ", "po"},  {"ぁ", "a"},
    {"ぃ", "i"},  {"ぅ", "u"},  {"ぇ", "e"},  {"ぉ", "o"},  {"ゃ", "ya"},  {"ゅ", "yu"},
    {"ょ", "yo"}, {"ゎ", "wa"}, {"っ", ""},
};
// Hiragana with no row at all pass through.
const char *const unlistedKana[] = {"ゐ", "ゑ", "ゔ", "ゕ", "ゖ", "ゝ", "ゞ"};

// Phrases that show the rules at work.
const char *const phraseRows[][2] = {
    {"", ""},
    // っ doubles only the first letter of the next kana's own romaji
    {"がっこう", "gakkou"},
    {"ざっし", "zasshi"},
    {"まっちゃ", "maccha"},
    {"きって", "kitte"},
    {"いっしょ", "issho"},
    {"っきゃ", "kkya"},
    {"みっつ", "mittsu"},
    {"あっ", "a"},
    {"っ", ""},
    {"っっか", "kka"},
    {"っん", "nn"},
    {"っあ", "aa"},
    {"っカ", "カ"},
    {"っゃ", "yya"},
    // ん is always a bare n
    {"きんえん", "kinen"},
    {"しんよう", "shinyou"},
    {"ふじ", "fuji"},
    {"ぢづを", "diduwo"},
    // no extended combinations, no long vowels
    {"ふぁ", "fua"},
    {"てぃ", "tei"},
    {"しぇ", "shie"},
    {"おう", "ou"},
    {"らーめん", "raーmen"},
    // a combination needs its exact small kana; a small kana alone reads as full size
    {"きや", "kiya"},
    {"ゃ", "ya"},
    {"ぁ", "a"},
    {"ゎ", "wa"},
    {"ゃきゃ", "yakya"},
    // everything else is copied as it stands, case and all
    {"カタカナ", "カタカナ"},
    {"漢字", "漢字"},
    {"ABC 123", "ABC 123"},
    {"あA1", "aA1"},
    {"き\tゃ", "ki\tya"},
    {"か\r\nな", "ka\r\nna"},
};
// Every case above as (text, romaji), in UTF-8.
std::vector<std::pair<QByteArray, QByteArray>> allCases()
{
    std::vector<std::pair<QByteArray, QByteArray>> cases;
    for (const auto &row : youonRows)
        cases.emplace_back(row[0], row[1]);
    for (const auto &row : kanaRows)
        cases.emplace_back(row[0], row[1]);
    for (const char *unlisted : unlistedKana)
        cases.emplace_back(unlisted, unlisted);
    for (const auto &row : phraseRows)
        cases.emplace_back(row[0], row[1]);
    return cases;
}

} // namespace

class TestConversion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyRow_data();
    void everyRow();
    void phrases_data();
    void phrases();
    void everyCaseThroughTheProgram_data();
    void everyCaseThroughTheProgram();
    void surrogatePairsPassThroughInOrder();
    void repeatedCallsAgree();
    void streamingSplitsGiveTheSameText_data();
    void streamingSplitsGiveTheSameText();
};

void TestConversion::everyRow_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("romaji");

    QCOMPARE(std::size(youonRows), 33u);
    QCOMPARE(std::size(kanaRows), 81u);
    for (const auto &row : youonRows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    for (const auto &row : kanaRows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    // Hiragana with no row at all pass through.
    for (const char *unlisted : unlistedKana)
        QTest::newRow(unlisted) << QString::fromUtf8(unlisted) << QString::fromUtf8(unlisted);
}

void TestConversion::everyRow()
{
    QFETCH(QString, kana);
    QFETCH(QString, romaji);
    QCOMPARE(romajiOf(kana), romaji);
    QCOMPARE(romajiOfUtf8(kana), romaji);
}

void TestConversion::phrases_data()
{
    QTest::addColumn<QString>("hiragana");
    QTest::addColumn<QString>("romaji");

    for (const auto &row : phraseRows)
        QTest::newRow(row[0][0] ? row[0] : "empty")
            << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
}

void TestConversion::phrases()
{
    QFETCH(QString, hiragana);
    QFETCH(QString, romaji);
    QCOMPARE(romajiOf(hiragana), romaji);
    QCOMPARE(romajiOfUtf8(hiragana), romaji);
}

void TestConversion::everyCaseThroughTheProgram_data()
{
    QTest::addColumn<bool>("asArguments");
    QTest::newRow("arguments") << true;
    QTest::newRow("standard input") << false;
}

// Every case above through kanabell-romaji (the Windows build too, see RomajiProgram.h) in one
// run: all as arguments, a line each, or all in one stream, one per line. A newline between
// two cases changes neither, since it is no kana.
void TestConversion::everyCaseThroughTheProgram()
{
    QFETCH(bool, asArguments);

    QStringList texts;
    QByteArray expected;
    for (const auto &[text, romaji] : allCases()) {
        texts << QString::fromUtf8(text);
        expected += romaji + '\n';
    }
    const Outcome outcome =
        asArguments ? runRomaji(texts) : runRomaji({}, texts.join(u'\n').toUtf8() + '\n');
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    // Line by line, so that a failure names the case.
    const QList<QByteArray> lines = outcome.out.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    for (qsizetype i = 0; i < std::min(lines.size(), expectedLines.size()); ++i)
        QCOMPARE(lines[i], expectedLines[i]);
    QCOMPARE(lines.size(), expectedLines.size());
}

void TestConversion::surrogatePairsPassThroughInOrder()
{
    // An emoji, then a lone high and a lone low surrogate: each unit is copied as it stands.
    QString text = QStringLiteral("か") + QString::fromUtf8("😀") + QStringLiteral("っ");
    text += QChar(0xD83D);
    text += QStringLiteral("き");
    text += QChar(0xDE00);
    const QString expected = QStringLiteral("ka") + QString::fromUtf8("😀") + QChar(0xD83D) +
                             QStringLiteral("ki") + QChar(0xDE00);
    QCOMPARE(romajiOf(text), expected);
}

void TestConversion::repeatedCallsAgree()
{
    const QString phrase = QStringLiteral("きょうはいいてんきですね");
    const QString first = romajiOf(phrase);
    QCOMPARE(first, QStringLiteral("kyouhaiitenkidesune"));
    QCOMPARE(romajiOf(phrase), first);
}

void TestConversion::streamingSplitsGiveTheSameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("sokuon and youon") << QStringLiteral("がっこうでまっちゃをのみっきゃ");
    QTest::newRow("trailing sokuon") << QStringLiteral("あっ");
    QTest::newRow("trailing lead") << QStringLiteral("ABCき");
    QTest::newRow("mixed") << QStringLiteral("りょこう、ちゅうしゃじょう。じゃ");
}

// The streamed form must give the same text wherever the input is cut into pieces.
void TestConversion::streamingSplitsGiveTheSameText()
{
    QFETCH(QString, text);
    const QString whole = romajiOf(text);
    const std::u16string input = text.toStdU16String();
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
        std::u16string out;
        std::u16string pending(input.substr(0, cut));
        pending.erase(0, AppendRomaji(pending, out, false));
        pending += input.substr(cut);
        AppendRomaji(pending, out, true);
        QCOMPARE(QString::fromStdU16String(out), whole);
    }
}

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
