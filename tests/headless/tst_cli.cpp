// Runs the kanabell-romaji binary as a separate process and checks its output, exit status
// and messages.

#include "HiraToRomaji.h"
#include "RomajiProgram.h"
#include "version.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// QProcess takes arguments as text, so bytes that are not UTF-8 go through the shell: it runs
// the program under test ($0 and the words before its own arguments, "$@") with them.
Outcome runWithRawArguments(const QList<QByteArray> &arguments)
{
    QByteArray script = "exec \"$0\" \"$@\"";
    for (const QByteArray &argument : arguments) {
        script += " \"$(printf '";
        for (const char byte : argument)
            script += '\\' + QByteArray::number(static_cast<unsigned char>(byte), 8);
        script += "')\"";
    }
    QProcess process;
    setUpRomaji(process, {});
    process.setArguments(
        QStringList{QStringLiteral("-c"), QString::fromLatin1(script), process.program()} +
        process.arguments());
    process.setProgram(QStringLiteral("/bin/sh"));
    return finish(process, {}, Feed::Pipe);
}

// The romaji of valid UTF-8 text as the converter library gives it for the whole text at once.
QByteArray romajiOf(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    const std::u16string romaji =
        HiraToRomaji({reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())});
    return QString(reinterpret_cast<const QChar *>(romaji.data()), qsizetype(romaji.size()))
        .toUtf8();
}

// `size` bytes or a little more of seeded random text: mostly hiragana (small kana, っ and those
// without a row included) with everything else a file may hold between them: CR, CR LF, LF,
// the byte 0x1A that ends text-mode input on Windows, NUL, katakana, kanji, emoji, accents,
// ASCII. It ends on a kana that could combine and no newline.
QByteArray mixedText(qsizetype size)
{
    const QByteArray others[] = {"\r", "\r\n", "\n",       "\x1A",     QByteArray(1, '\0'),
                                 "\t", " ",    "ー",       "カタカナ", "漢字",
                                 "😀",  "é",    "Password1"};
    QRandomGenerator random(20251111);
    QByteArray text;
    text.reserve(size + 16);
    while (text.size() < size) {
        if (random.bounded(10) < 7)
            text += QString(QChar(0x3041 + random.bounded(0x3097 - 0x3041))).toUtf8();
        else
            text += others[random.bounded(int(std::size(others)))];
    }
    return text + "にゃき";
}

// The offset the program names in "... at byte offset N ...", or -1.
qint64 reportedOffset(const QByteArray &err)
{
    static const QRegularExpression pattern(QStringLiteral("byte offset (\\d+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(err));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

Q_DECLARE_METATYPE(Feed)

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
    void standardInput_data();
    void standardInput();
    void largeStream_data();
    void largeStream();
    void mixedStream_data();
    void mixedStream();
    void invalidInput_data();
    void invalidInput();
    void invalidArgument_data();
    void invalidArgument();
    void options_data();
    void options();
    void ioErrors_data();
    void ioErrors();
};

void TestCli::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("one line each") << QStringList{u"きゃく"_s, u"がっこう"_s, u"ちょっと"_s}
                                   << QByteArray("kyaku\ngakkou\nchotto\n");
    QTest::newRow("text after -- may start with -")
        << QStringList{u"--"_s, u"-かな"_s, u"--help"_s} << QByteArray("-kana\n--help\n");
    QTest::newRow("lone dash is text") << QStringList{u"-"_s} << QByteArray("-\n");
    QTest::newRow("empty argument") << QStringList{u""_s, u"ん"_s} << QByteArray("\nn\n");
    QTest::newRow("non-hiragana kept")
        << QStringList{u"カナ漢字😀 ーしゃ"_s} << QByteArray("カナ漢字😀 ーsha\n");
}

void TestCli::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Outcome outcome = runRomaji(arguments);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, expected);
}

void TestCli::standardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("CR LF kept") << QByteArray("きゃ\r\nっぷ\r\n\r\n")
                                << QByteArray("kya\r\nppu\r\n\r\n");
    QTest::newRow("no final newline") << QByteArray("にゃ\nん") << QByteArray("nya\nn");
    // The last kana may be held back waiting for a small ゃ; the end of input must release it.
    QTest::newRow("ends on a kana that could combine") << QByteArray("おき") << QByteArray("oki");
    QTest::newRow("non-hiragana byte-exact") << QByteArray("\xEF\xBB\xBF"
                                                           "カタ 漢字 😀\tA") +
                                                    '\0' + "z\x7F\xF4\x8F\xBF\xBFみ"
                                             << QByteArray("\xEF\xBB\xBF"
                                                           "カタ 漢字 😀\tA") +
                                                    '\0' + "z\x7F\xF4\x8F\xBF\xBFmi";
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestCli::standardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    const Outcome outcome = runRomaji({}, input);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, expected);
}

void TestCli::largeStream_data()
{
    QTest::addColumn<Feed>("feed");
    QTest::newRow("pipe") << Feed::Pipe;
    QTest::newRow("file") << Feed::File;
}

void TestCli::largeStream()
{
    QFETCH(Feed, feed);

    // An odd block length moves the block against every power-of-two buffer boundary by a
    // different amount each time, so over a few MiB っ, きゃ, しょ, っち and the multi-byte
    // sequences of 😀 and é are each cut at every one of their byte positions.
    const QByteArray block = "っきゃ😀é\r\nしょっちゅう";
    QCOMPARE(block.size() % 2, 1);
    const QByteArray input = block.repeated(3 * 1024 * 1024 / block.size());

    const Outcome outcome = runRomaji({}, input, feed);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out.left(24), QByteArray("kkya😀é\r\nshocchuukkya"));
    const QByteArray expected = romajiOf(input);
    QVERIFY2(outcome.out == expected, qPrintable(firstDifference(outcome.out, expected)));
}

void TestCli::mixedStream_data()
{
    largeStream_data();
}

// What another build (the Windows one) writes for a large mixed text is what the converter and
// this build's own binary write, byte for byte.
void TestCli::mixedStream()
{
    QFETCH(Feed, feed);

    const QByteArray input = mixedText(4 * 1024 * 1024);
    const Outcome outcome = runRomaji({}, input, feed);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.out.endsWith("nyaki"));
    const QByteArray expected = romajiOf(input);
    QVERIFY2(outcome.out == expected, qPrintable(firstDifference(outcome.out, expected)));
    if (testsAnotherBuild()) {
        const Outcome own = runRomaji({}, input, feed, true);
        QCOMPARE(own.exitCode, 0);
        QVERIFY2(outcome.out == own.out, qPrintable(firstDifference(outcome.out, own.out)));
    }
}

void TestCli::invalidInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("offset");

    QTest::newRow("stray continuation") << QByteArray("かな\x80"
                                                      "あ")
                                        << qint64(6);
    QTest::newRow("truncated, then ASCII") << QByteArray("き\xE3\x81"
                                                         "a")
                                           << qint64(3);
    QTest::newRow("truncated at end of input") << QByteArray("きゃき\xE3\x81") << qint64(9);
    QTest::newRow("overlong 2-byte") << QByteArray("a\xC0\xAF"
                                                   "b")
                                     << qint64(1);
    QTest::newRow("overlong C1") << QByteArray("\xC1\xBF") << qint64(0);
    QTest::newRow("overlong 3-byte") << QByteArray("ab\xE0\x80\xAF") << qint64(2);
    QTest::newRow("overlong 4-byte") << QByteArray("\xF0\x8F\xBF\xBF") << qint64(0);
    QTest::newRow("surrogate D800") << QByteArray("あ\xED\xA0\x80"
                                                  "い")
                                    << qint64(3);
    QTest::newRow("surrogate DFFF") << QByteArray("\xED\xBF\xBF") << qint64(0);
    QTest::newRow("above U+10FFFF") << QByteArray("x\xF4\x90\x80\x80") << qint64(1);
    QTest::newRow("F5") << QByteArray("ok\xF5\x80\x80\x80") << qint64(2);
    QTest::newRow("FF") << QByteArray("っ\xFF") << qint64(3);

    // Offsets count from the start of the stream, not of the current buffer.
    const QByteArray kana = QByteArray("き").repeated(100000);
    QTest::newRow("far into the stream") << kana + "\xFF"
                                                   "あ"
                                         << qint64(300000);
    QTest::newRow("truncated at end, far in") << kana + "\xF0\x9F\x98" << qint64(300000);
    const QByteArray ascii(65535, 'a');
    QTest::newRow("sequence across a buffer boundary") << ascii + "\xE3\x81"
                                                                  "A"
                                                       << qint64(ascii.size());
}

void TestCli::invalidInput()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, offset);

    const Outcome outcome = runRomaji({}, input, Feed::File);
    QCOMPARE(outcome.exitCode, 65);
    QVERIFY2(outcome.err.contains("invalid UTF-8"), outcome.err.constData());
    QCOMPARE(reportedOffset(outcome.err), offset);
    // Everything before the bad byte comes out converted, nothing after it.
    const QByteArray expected = romajiOf(input.left(offset));
    QVERIFY2(outcome.out == expected, qPrintable(firstDifference(outcome.out, expected)));
}

void TestCli::invalidArgument_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<int>("argument");
    QTest::addColumn<qint64>("offset");

    QTest::newRow("second argument") << QList<QByteArray>{"あ", "かき\x80"} << 2 << qint64(6);
    QTest::newRow("surrogate in first") << QList<QByteArray>{"\xED\xA0\x80", "a"} << 1 << qint64(0);
    QTest::newRow("truncated after --") << QList<QByteArray>{"--", "-\xE3\x81"} << 2 << qint64(1);
}

void TestCli::invalidArgument()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, argument);
    QFETCH(qint64, offset);
    if (testsWindowsProgram())
        QSKIP("Windows hands a program its arguments as UTF-16, so invalid UTF-8 cannot arrive");

    const Outcome outcome = runWithRawArguments(arguments);
    QCOMPARE(outcome.exitCode, 65);
    QVERIFY2(outcome.err.contains(QByteArray("argument " + QByteArray::number(argument))),
             outcome.err.constData());
    QCOMPARE(reportedOffset(outcome.err), offset);
    QCOMPARE(outcome.out, QByteArray()); // all arguments are checked before any is printed
}

void TestCli::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("outContains");
    QTest::addColumn<QByteArray>("errContains");

    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << QByteArray("Usage:")
                            << QByteArray();
    QTest::newRow("-h after text")
        << QStringList{u"あ"_s, u"-h"_s} << 0 << QByteArray("Usage:") << QByteArray();
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0
                               << QByteArray("kanabell-romaji " KANABELL_VERSION "\n")
                               << QByteArray();
    QTest::newRow("unknown short")
        << QStringList{u"-x"_s} << 64 << QByteArray() << QByteArray("'-x'");
    QTest::newRow("unknown long after text")
        << QStringList{u"か"_s, u"--frob"_s} << 64 << QByteArray() << QByteArray("'--frob'");
}

void TestCli::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, outContains);
    QFETCH(QByteArray, errContains);

    const Outcome outcome = runRomaji(arguments);
    QCOMPARE(outcome.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(outcome.out.contains(outContains), outcome.out.constData());
        QCOMPARE(outcome.err, QByteArray());
    } else {
        // One line naming the option, then the usage; nothing converted.
        QCOMPARE(outcome.out, QByteArray());
        const QByteArray firstLine = outcome.err.left(outcome.err.indexOf('\n'));
        QVERIFY2(firstLine.contains(errContains), outcome.err.constData());
        QVERIFY2(outcome.err.contains("Usage:"), outcome.err.constData());
    }
}

void TestCli::ioErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stdinPath"); // empty: "あ\n" through a pipe
    QTest::addColumn<QString>("stdoutPath");
    QTest::addColumn<QByteArray>("message");

    const QString full = QStringLiteral("/dev/full");
    QTest::newRow("arguments to a full device")
        << QStringList{u"あ"_s} << QString() << full << QByteArray("cannot write standard output");
    QTest::newRow("stream to a full device")
        << QStringList() << QString() << full << QByteArray("cannot write standard output");
    QTest::newRow("help to a full device") << QStringList{u"--help"_s} << QString() << full
                                           << QByteArray("cannot write standard output");
    QTest::newRow("standard input is a directory")
        << QStringList() << QStringLiteral("/") << QString()
        << QByteArray("cannot read standard input");
}

void TestCli::ioErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdinPath);
    QFETCH(QString, stdoutPath);
    QFETCH(QByteArray, message);

    QProcess process;
    setUpRomaji(process, arguments);
    if (!stdinPath.isEmpty())
        process.setStandardInputFile(stdinPath);
    if (!stdoutPath.isEmpty())
        process.setStandardOutputFile(stdoutPath);
    const Outcome outcome = stdinPath.isEmpty() ? finish(process, "あ\n", Feed::Pipe)
                                                : finish(process, {}, Feed::Preset);
    QCOMPARE(outcome.exitCode, 74);
    QVERIFY2(outcome.err.startsWith(QByteArray("kanabell-romaji: " + message)),
             outcome.err.constData());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
