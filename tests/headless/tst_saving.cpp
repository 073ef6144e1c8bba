/*
 * Tests the path from a moment in time and a text to a file on disk. The locale names taken from
 * the environment give a date and time text, which is cut down to a file name. The text is encoded
 * in the environment's character set, and the bytes are written to a file only its owner can read.
 * Each slot ending in _data fills the rows that the slot of the same name fetches one by one. Qt
 * Test runs initTestCase first, and the later slots rely on the time zone, ICU default and
 * generated locales it leaves in the process.
 */
#include "platform/saving/CodePage.h"
#include "platform/saving/DateTimeText.h"
#include "platform/saving/PrivateFile.h"
#include "platform/saving/SaveEnvironment.h"
#include "platform/saving/SaveFileName.h"
#include "platform/saving/SystemText.h"
#include "platform/saving/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unicode/locid.h>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <map>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

const char *const localeVariables[] = {"LC_ALL", "LC_TIME", "LC_CTYPE", "LANG"};

// Sets the locale variables for one case, all others unset, and puts back what was there.
class LocaleVariables {
public:
    // Each assignment reads NAME=value. The name should be one of localeVariables, because the
    // destructor restores no others and the value would leak into the next case.
    explicit LocaleVariables(const QStringList &assignments)
    {
        // All four are cleared before the first assignment, so a variable set on the machine
        // cannot decide a case that does not mention it.
        for (const char *name : localeVariables) {
            // An unset variable gets no entry, which keeps it apart from one set to an empty
            // value. The destructor unsets the first and restores the second as empty.
            if (qEnvironmentVariableIsSet(name))
                m_saved.emplace(name, qgetenv(name));
            qunsetenv(name);
        }
        for (const QString &assignment : assignments) {
            // Splits at the first equals sign: LC_ALL= gives the name LC_ALL and an empty value,
            // which the row "empty counts as unset" needs.
            const qsizetype equals = assignment.indexOf(u'=');
            qputenv(assignment.left(equals).toLatin1().constData(),
                    assignment.mid(equals + 1).toLatin1());
        }
    }
    // A copy would put the old values back a second time, possibly in the middle of another case.
    LocaleVariables(const LocaleVariables &) = delete;
    LocaleVariables &operator=(const LocaleVariables &) = delete;
    ~LocaleVariables()
    {
        for (const char *name : localeVariables) {
            const auto saved = m_saved.find(name);
            if (saved != m_saved.end())
                qputenv(name, saved->second);
            else
                qunsetenv(name);
        }
    }

private:
    // The keys compare by address, not by text. Lookup works because the constructor and the
    // destructor both take their pointers from localeVariables; a key from a separate literal
    // might not be found.
    std::map<const char *, QByteArray> m_saved;
};

// Gives the permission bits along with the set-id and sticky bits, without the file type: a
// regular file's 0100600 comes out as 0600. A path that cannot be examined gives -1, which equals
// no real mode.
int modeOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

// The marker text keeps a file that cannot be opened apart from an empty one, so the two cannot
// pass for each other in a comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Names, modes and contents of everything in a directory, to show that a failure left it as it was.
QStringList snapshotOf(const QString &directory)
{
    // One string per entry: name, octal mode, content in hex. Sorting by name makes two snapshots
    // comparable, and listing hidden entries lets a leftover temporary file show. Subdirectories
    // are listed but not entered, so a caller has to take a snapshot of each one it cares about.
    QStringList entries;
    const QDir dir(directory);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.filePath(name);
        entries << name + u' ' + QString::number(modeOf(path), 8) + u' ' +
                       QString::fromLatin1(contentOf(path).toHex());
    }
    return entries;
}

// Four kana and six letters, each line ended by CR LF. The expected bytes keep both line ends as
// 0d0a, so an encoder that altered them would fail.
const QString kanaText = QStringLiteral("がっこう\r\ngakkou\r\n");

} // namespace

class TestSaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fileNameRule_data();
    void fileNameRule();
    void dateTimeText_data();
    void dateTimeText();

    void encoding_data();
    void encoding();
    void readsBackWithTheSystemConverter_data();
    void readsBackWithTheSystemConverter();

    void windowsCodePage_data();
    void windowsCodePage();
    void environment_data();
    void environment();
    void uninstalledLocaleBehavesAsC();

    void writesPrivateFile_data();
    void writesPrivateFile();
    void failedSaveLeavesDirectoryAsItWas_data();
    void failedSaveLeavesDirectoryAsItWas();
    void failureReasonReadsInEveryCharacterSet_data();
    void failureReasonReadsInEveryCharacterSet();

private:
    // LOCPATH points into this directory, so it has to last as long as the tests do. As a member
    // it is removed with the test object.
    QTemporaryDir m_locales;
    // Empty when all the locales were generated. Otherwise it holds the reason, and the tests that
    // need those locales skip with it instead of failing.
    QString m_localeError;
};

// Prepares the process for all later slots. In TZ the sign counts westward, so JST-9 is nine hours
// ahead of UTC: 15:44:03 here is 06:44:03 UTC, and a mix-up would change the hour in the expected
// texts. The C library takes up the new value through tzset.
void TestSaving::initTestCase()
{
    // The wall-clock time must come out as given whatever the machine's zone: run in one far
    // from GMT, so that formatting the UTC instant would show.
    qputenv("TZ", "JST-9");
    ::tzset();
    // ICU falls back to its default locale, taken from LANG and the like, for a locale it has
    // no data for; a German default stands for any user's here.
    UErrorCode status = U_ZERO_ERROR;
    // With this default, a fallback for xx_YY would give 11.11.25 15:44:03, while the row in
    // dateTimeText_data expects the root form 2025-11-11 15:44:03. ICU calls do nothing when the
    // status passed in already holds an error, hence the start at U_ZERO_ERROR.
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    QVERIFY(U_SUCCESS(status));

    // Private glibc locales in the character sets under test, found through LOCPATH: no root
    // needed and nothing changed on the machine.
    QVERIFY(m_locales.isValid());
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty()) {
        // Returning here fails nothing by itself: tests that use no generated locale still run,
        // and the others skip.
        m_localeError = QStringLiteral("localedef not found (Debian package libc-bin)");
        return;
    }
    // Locale source, character map, and the name that LANG and setlocale will use. The name's
    // suffix need not match the map: ja_JP.SJIS reports its codeset as SHIFT_JIS, as
    // environment_data expects. The UTF-8 entries also serve as partners for comparing messages in
    // the same language.
    const QString locales[][3] = {{u"ja_JP"_s, u"EUC-JP"_s, u"ja_JP.EUC-JP"_s},
                                  {u"ja_JP"_s, u"SHIFT_JIS"_s, u"ja_JP.SJIS"_s},
                                  {u"ja_JP"_s, u"UTF-8"_s, u"ja_JP.UTF-8"_s},
                                  {u"pt_BR"_s, u"ISO-8859-1"_s, u"pt_BR.ISO-8859-1"_s},
                                  {u"pt_BR"_s, u"UTF-8"_s, u"pt_BR.UTF-8"_s}};
    for (const auto &[source, charmap, name] : locales) {
        QProcess process;
        // localedef warns that a set such as Shift_JIS is not ASCII compatible, and warnings can
        // make its exit code nonzero. The option keeps that expected warning from counting as a
        // failure below.
        process.start(localedef, {QStringLiteral("--no-warnings=ascii"), QStringLiteral("-i"),
                                  source, QStringLiteral("-f"), charmap, m_locales.filePath(name)});
        // The order matters: the exit status means something only once the process has finished,
        // and the exit code only after a normal exit. A process that never started fails the first
        // check.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            m_localeError = QStringLiteral("cannot generate the glibc locale %1 (needs the Debian "
                                           "package locales): %2")
                                .arg(name, QString::fromLocal8Bit(process.readAllStandardError()));
            return;
        }
    }
    // Set only after all the locales exist, so a partly filled directory is never used. It is in
    // the process's own environment, where the later setlocale calls look for it.
    qputenv("LOCPATH", QFile::encodeName(m_locales.path()));
    // The C library's messages follow the locale alone.
    qunsetenv("LANGUAGE");
}

// The rows pin down one rule: take the first 20 UTF-16 units, drop slashes, colons and plain
// spaces, then drop two units, keep at most 14 and append .txt. For example 2025/11/11 9:05:03
// becomes 2025111190503, then 25111190503.
void TestSaving::fileNameRule_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("name");

    QTest::newRow("Japanese") << QStringLiteral("2025/11/11 15:44:03")
                              << QStringLiteral("251111154403.txt");
    QTest::newRow("Japanese, one-digit hour gives 11 digits")
        << QStringLiteral("2025/11/11 9:05:03") << QStringLiteral("25111190503.txt");
    QTest::newRow("date alone") << QStringLiteral("2025/11/11") << QStringLiteral("251111.txt");
    QTest::newRow("German, day first keeps the dot")
        << QStringLiteral("11.11.25 15:44:03") << QStringLiteral(".11.25154403.txt");
    QTest::newRow("US English, narrow no-break space kept")
        << QStringLiteral("11/11/25 3:44:03\u202FPM") << QStringLiteral("112534403\u202FPM.txt");
    // The twentieth unit is the dot before the milliseconds. It is kept while 123 is cut off, so
    // the name has two dots in a row.
    QTest::newRow("units past 20 not looked at")
        << QStringLiteral("2025/11/11 15:44:03.123") << QStringLiteral("251111154403..txt");
    // The first 20 units are a to t. Without the first two, c to t remain, and 14 of those are c
    // to p.
    QTest::newRow("at most 14 units")
        << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << QStringLiteral("cdefghijklmnop.txt");
    QTest::newRow("other spaces and separators kept")
        << QStringLiteral("20-5\t11\u00A0x") << QStringLiteral("-5\t11\u00A0x.txt");
    // Dropping the separators leaves 123, and then the first two units go. This shows that the two
    // are counted after the dropping, not before.
    QTest::newRow("three units after dropping")
        << QStringLiteral("1 /2: 3") << QStringLiteral("3.txt");
    QTest::newRow("two units after dropping") << QStringLiteral("1: 2") << QStringLiteral(".txt");
    QTest::newRow("empty") << QString() << QStringLiteral(".txt");
}

void TestSaving::fileNameRule()
{
    QFETCH(QString, stamp);
    QFETCH(QString, name);
    QCOMPARE(saveFileName(stamp), name);
}

void TestSaving::dateTimeText_data()
{
    QTest::addColumn<QDateTime>("localTime");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");

    const QDate day(2025, 11, 11);
    const QDateTime afternoon(day, QTime(15, 44, 3));
    QTest::newRow("ja_JP") << afternoon << QStringLiteral("ja_JP")
                           << QStringLiteral("2025/11/11 15:44:03")
                           << QStringLiteral("251111154403.txt");
    QTest::newRow("ja_JP, one-digit hour")
        << QDateTime(day, QTime(9, 5, 3)) << QStringLiteral("ja_JP")
        << QStringLiteral("2025/11/11 9:05:03") << QStringLiteral("25111190503.txt");
    QTest::newRow("ja_JP, midnight is the date alone")
        << QDateTime(day, QTime(0, 0)) << QStringLiteral("ja_JP") << QStringLiteral("2025/11/11")
        << QStringLiteral("251111.txt");
    // Only an exact midnight loses its time. Here the text shows 0:00:00 although the time is not
    // zero, so the decision cannot rest on the hour, minute and second alone.
    QTest::newRow("ja_JP, a millisecond past midnight keeps the time")
        << QDateTime(day, QTime(0, 0, 0, 1)) << QStringLiteral("ja_JP")
        << QStringLiteral("2025/11/11 0:00:00") << QStringLiteral("25111100000.txt");
    QTest::newRow("de_DE") << afternoon << QStringLiteral("de_DE")
                           << QStringLiteral("11.11.25 15:44:03")
                           << QStringLiteral(".11.25154403.txt");
    QTest::newRow("en_US") << afternoon << QStringLiteral("en_US")
                           << QStringLiteral("11/11/25 3:44:03\u202FPM")
                           << QStringLiteral("112534403\u202FPM.txt");
    // The 20-unit limit falls right after the colon behind 44, so the seconds are lost. Dropping
    // spaces and colons, then the leading 25, leaves .11.11.오후344.
    QTest::newRow("ko_KR, 22 units")
        << afternoon << QStringLiteral("ko_KR") << QStringLiteral("25. 11. 11. 오후 3:44:03")
        << QStringLiteral(".11.11.오후344.txt");
    QTest::newRow("C, ICU's root formats")
        << afternoon << QStringLiteral("C") << QStringLiteral("2025-11-11 15:44:03")
        << QStringLiteral("25-11-11154403.txt");
    QTest::newRow("unknown to ICU, root formats")
        << afternoon << QStringLiteral("xx_YY") << QStringLiteral("2025-11-11 15:44:03")
        << QStringLiteral("25-11-11154403.txt");
}

// The text made by the first function is the input of the second, so a change in a locale's format
// shows in the file name too.
void TestSaving::dateTimeText()
{
    QFETCH(QDateTime, localTime);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, name);

    const QString stamp = localeDateTimeText(localTime, locale);
    QCOMPARE(stamp, text);
    QCOMPARE(saveFileName(stamp), name);
}

void TestSaving::encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray utf8 = kanaText.toUtf8();
    QTest::newRow("UTF-8") << kanaText << QByteArrayLiteral("UTF-8") << utf8;
    QTest::newRow("utf8") << kanaText << QByteArrayLiteral("utf8") << utf8;
    // Each kana takes two bytes, a4ac a4c3 a4b3 a4a6, while the line ends and letters stay single
    // ASCII bytes.
    QTest::newRow("EUC-JP") << kanaText << QByteArrayLiteral("EUC-JP")
                            << QByteArray::fromHex("a4aca4c3a4b3a4a60d0a") +
                                   QByteArrayLiteral("gakkou\r\n");
    QTest::newRow("Shift_JIS, glibc's name")
        << kanaText << QByteArrayLiteral("SHIFT_JIS")
        << QByteArray::fromHex("82aa82c182b182a40d0a") + QByteArrayLiteral("gakkou\r\n");
    // This is the name glibc reports for the C locale. ASCII could hold none of the kana, so the
    // text is expected in UTF-8 and not as question marks.
    QTest::newRow("C locale's ASCII gives UTF-8")
        << kanaText << QByteArrayLiteral("ANSI_X3.4-1968") << utf8;
    QTest::newRow("US-ASCII gives UTF-8") << kanaText << QByteArrayLiteral("US-ASCII") << utf8;
    QTest::newRow("unknown character set gives UTF-8")
        << kanaText << QByteArrayLiteral("no-such-charset") << utf8;
    // The emoji is two UTF-16 units but one character, so it must give a single question mark.
    QTest::newRow("Shift_JIS, unmappable becomes ?")
        << QStringLiteral("a☃b😀c") << QByteArrayLiteral("SHIFT_JIS") << QByteArrayLiteral("a?b?c");
    QTest::newRow("EUC-JP, unmappable becomes ?")
        << QStringLiteral("a☃b😀c") << QByteArrayLiteral("EUC-JP") << QByteArrayLiteral("a?b?c");
    QTest::newRow("ISO-8859-1, unmappable becomes ?")
        << QStringLiteral("é☃") << QByteArrayLiteral("ISO-8859-1") << QByteArray("\xE9?");
    // The C library's EUC-JP holds no NEC symbols (ICU's writes ① as AD A1), and keeps the
    // full-width ～ apart from 〜 (ICU wrote both as A1 C1).
    QTest::newRow("EUC-JP, what the C library's set lacks becomes ?")
        << QStringLiteral("①ⅰ～〜") << QByteArrayLiteral("EUC-JP")
        << QByteArray("??\x8F\xA2\xB7\xA1\xC1");
    // The expected bytes are split into two literals because a hex escape takes in all the hex
    // digits that follow: joined, the b would become part of the escape after A0.
    QTest::newRow("ISO-8859-1, no-break space kept, line separator becomes ?")
        << QStringLiteral("a\u00A0b\u2028c") << QByteArrayLiteral("ISO-8859-1")
        << QByteArray("a\xA0"
                      "b?c");
    // A set with shift states is back in ASCII before the replacement and at the end.
    QTest::newRow("ISO-2022-JP, replacement between shifts")
        << QStringLiteral("あ☃い") << QByteArrayLiteral("ISO-2022-JP")
        << QByteArray("\x1B$B$\"\x1B(B?\x1B$B$$\x1B(B");
    QTest::newRow("empty") << QString() << QByteArrayLiteral("EUC-JP") << QByteArray();
}

// Comparing as spaced hex makes a mismatch readable byte by byte, including control bytes and
// bytes invalid in UTF-8.
void TestSaving::encoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codeset);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeText(text, codeset).toHex(' '), bytes.toHex(' '));
}

void TestSaving::readsBackWithTheSystemConverter_data()
{
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");

    // Mixes characters both sets hold with ones that one or both lack. EUC-JP keeps ～ and 〜,
    // Shift_JIS only 〜, so their rows differ by one question mark.
    const QString japanese =
        QStringLiteral("がっこう\r\ngakkou 漢字カナ①ⅰ～〜\u00A0\u2028😀\r\n\r\n");
    QTest::newRow("EUC-JP") << QByteArrayLiteral("EUC-JP") << japanese
                            << QStringLiteral("がっこう\r\ngakkou 漢字カナ??～〜???\r\n\r\n");
    QTest::newRow("Shift_JIS") << QByteArrayLiteral("SHIFT_JIS") << japanese
                               << QStringLiteral("がっこう\r\ngakkou 漢字カナ???〜???\r\n\r\n");
    QTest::newRow("ISO-8859-1") << QByteArrayLiteral("ISO-8859-1")
                                << QStringLiteral("Grüße\u00A0€ かな\u2028\r\n")
                                << QStringLiteral("Grüße\u00A0? ???\r\n");
}

// The file holds nothing the system's own converter rejects: `iconv -f CODESET` reads it back
// without an error, with every character the set lacks as '?'.
void TestSaving::readsBackWithTheSystemConverter()
{
    QFETCH(QByteArray, codeset);
    QFETCH(QString, text);
    QFETCH(QString, readBack);

    QProcess iconv;
    iconv.start(u"iconv"_s, {u"-f"_s, QString::fromLatin1(codeset), u"-t"_s, u"UTF-8"_s});
    QVERIFY(iconv.waitForStarted());
    iconv.write(encodeText(text, codeset));
    // Without a file argument iconv reads standard input until it ends. Left open, it would keep
    // the process waiting until the time limit below.
    iconv.closeWriteChannel();
    QVERIFY(iconv.waitForFinished(30000));
    QVERIFY2(iconv.exitCode() == 0, iconv.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(iconv.readAllStandardOutput()), readBack);
}

// Windows names its character set by the ANSI code page; its converter must know the name
// given for it. Elsewhere the system's converter has other names.
void TestSaving::windowsCodePage_data()
{
    QTest::addColumn<uint>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray shiftJis =
        QByteArray::fromHex("82aa82c182b182a40d0a") + QByteArrayLiteral("gakkou\r\n");
    QTest::newRow("932 Japanese") << 932u << kanaText << shiftJis;
    QTest::newRow("65001 UTF-8") << 65001u << kanaText << kanaText.toUtf8();
    QTest::newRow("1252 Western") << 1252u << QStringLiteral("é☃") << QByteArray("\xE9?");
    QTest::newRow("949 Korean") << 949u << QStringLiteral("가") << QByteArray("\xB0\xA1");
    QTest::newRow("936 Simplified Chinese")
        << 936u << QStringLiteral("中") << QByteArray("\xD6\xD0");
    QTest::newRow("20127 US-ASCII gives UTF-8") << 20127u << kanaText << kanaText.toUtf8();
    QTest::newRow("a page ICU lacks gives UTF-8") << 1361u << kanaText << kanaText.toUtf8();
}

void TestSaving::windowsCodePage()
{
    QFETCH(uint, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
#ifndef Q_OS_WIN
    // QSKIP returns from the function, so the comparison below runs on Windows alone, yet it is
    // compiled on the other systems too.
    QSKIP("a Windows code page is written by Windows' converter");
#endif
    QCOMPARE(encodeText(text, codesetOfCodePage(codePage)).toHex(' '), bytes.toHex(' '));
}

void TestSaving::environment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("timeLocale");
    QTest::addColumn<QByteArray>("codeset");

    QTest::newRow("none set") << QStringList() << QStringLiteral("C")
                              << QByteArrayLiteral("ANSI_X3.4-1968");
    QTest::newRow("LANG") << QStringList{QStringLiteral("LANG=ja_JP.EUC-JP")}
                          << QStringLiteral("ja_JP") << QByteArrayLiteral("EUC-JP");
    // The two answers are settled separately: the time locale from LC_TIME, without its @euro
    // modifier, and the codeset from LC_CTYPE. LANG decides neither here.
    QTest::newRow("LC_TIME and LC_CTYPE over LANG")
        << QStringList{QStringLiteral("LANG=ja_JP.EUC-JP"), QStringLiteral("LC_TIME=de_DE@euro"),
                       QStringLiteral("LC_CTYPE=ja_JP.SJIS")}
        << QStringLiteral("de_DE") << QByteArrayLiteral("SHIFT_JIS");
    QTest::newRow("LC_ALL over all")
        << QStringList{QStringLiteral("LANG=ja_JP.EUC-JP"), QStringLiteral("LC_TIME=de_DE.UTF-8"),
                       QStringLiteral("LC_CTYPE=ja_JP.EUC-JP"), QStringLiteral("LC_ALL=ja_JP.SJIS")}
        << QStringLiteral("ja_JP") << QByteArrayLiteral("SHIFT_JIS");
    // The empty LC_ALL is passed over. LC_TIME then gives ko_KR, and with LC_CTYPE unset, LANG
    // gives UTF-8.
    QTest::newRow("empty counts as unset")
        << QStringList{QStringLiteral("LANG=ja_JP.UTF-8"), QStringLiteral("LC_TIME=ko_KR.UTF-8"),
                       QStringLiteral("LC_ALL=")}
        << QStringLiteral("ko_KR") << QByteArrayLiteral("UTF-8");
    // The two answers part here: the time locale keeps the name as written, while the codeset is
    // that of the C locale, because the C library cannot load xx_YY.
    QTest::newRow("uninstalled locale runs as C")
        << QStringList{QStringLiteral("LANG=xx_YY.UTF-8")} << QStringLiteral("xx_YY")
        << QByteArrayLiteral("ANSI_X3.4-1968");
    // LC_ALL still wins although it cannot be loaded. Falling through to LANG would give EUC-JP.
    QTest::newRow("uninstalled LC_ALL is not passed over")
        << QStringList{QStringLiteral("LC_ALL=xx_YY.UTF-8"), QStringLiteral("LANG=ja_JP.EUC-JP")}
        << QStringLiteral("xx_YY") << QByteArrayLiteral("ANSI_X3.4-1968");
}

void TestSaving::environment()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, timeLocale);
    QFETCH(QByteArray, codeset);
    if (!m_localeError.isEmpty())
        QSKIP(qPrintable(m_localeError));

    // It needs a name: a temporary would restore the variables at the end of its own statement,
    // before the environment is created and asked.
    const LocaleVariables set(variables);
    const auto environment = createSystemSaveEnvironment();
    QCOMPARE(environment->timeLocale(), timeLocale);
    QCOMPARE(environment->codeset(), codeset);
}

// A locale that is neither installed nor known to ICU names and writes the file as C does.
void TestSaving::uninstalledLocaleBehavesAsC()
{
    const QDateTime time(QDate(2025, 11, 11), QTime(15, 44, 3));
    // Both values are computed while the case's variables are still set, since the return value is
    // built before the local objects are destroyed. Neither case uses a generated locale, so this
    // test does not look at m_localeError.
    const auto textAndBytes = [&](const QStringList &variables) {
        const LocaleVariables set(variables);
        const auto environment = createSystemSaveEnvironment();
        return std::pair(localeDateTimeText(time, environment->timeLocale()),
                         encodeText(kanaText, environment->codeset()));
    };
    const auto uninstalled = textAndBytes({QStringLiteral("LANG=xx_YY.UTF-8")});
    QCOMPARE(uninstalled, textAndBytes({}));
    // Two equal results could still both be wrong, so this fixes the bytes as UTF-8.
    QCOMPARE(uninstalled.second, kanaText.toUtf8());
}

// An earlierMode of 0 means that no file exists beforehand. Other values are the permissions of
// the file to be replaced.
void TestSaving::writesPrivateFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("earlierMode");

    const QByteArray eucJp = encodeText(kanaText, QByteArrayLiteral("EUC-JP"));
    QTest::newRow("new file") << eucJp << 0;
    QTest::newRow("empty content") << QByteArray() << 0;
    QTest::newRow("replaces a file others could read") << eucJp << 0644;
    QTest::newRow("replaces a larger file with an empty one") << QByteArray() << 0666;
}

void TestSaving::writesPrivateFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, earlierMode);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("251111154403.txt"));
    if (earlierMode != 0) {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // This is 41 bytes against the 18 of the EUC-JP content, so writing over it without
        // shortening the file would leave a tail that the content check finds.
        QVERIFY(earlier.write("an earlier list, longer than the new one\n") > 0);
        earlier.close();
        // chmod sets the mode exactly, whereas the mode of a newly created file depends on the
        // process's umask.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(earlierMode)), 0);
    }

    QCOMPARE(writePrivateFile(path, content), std::nullopt);
    QCOMPARE(contentOf(path), content);
    QCOMPARE(QString::number(modeOf(path), 8), QStringLiteral("600"));
    // The whole directory is listed, hidden entries included, so a temporary file left behind by a
    // successful save fails the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("251111154403.txt")});
}

// The error column holds the errno value whose system message has to appear in the returned text.
void TestSaving::failedSaveLeavesDirectoryAsItWas_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");

    QTest::newRow("under a regular file") << QStringLiteral("list/251111154403.txt") << ENOTDIR;
    QTest::newRow("target is a directory") << QStringLiteral("folder") << EISDIR;
    QTest::newRow("name too long") << QString(300, u'x') + QStringLiteral(".txt") << ENAMETOOLONG;
    // Fits, but its temporary file beside it does not: the earlier file must survive.
    QTest::newRow("earlier file kept when its replacement cannot be made")
        << QString(246, u'y') + QStringLiteral(".txt") << ENAMETOOLONG;
    QTest::newRow("directory not writable") << QStringLiteral("locked/251111154403.txt") << EACCES;
    // Only a save within the same second meets a file of its name; one made read-only stays.
    QTest::newRow("read-only file kept") << QStringLiteral("251111154403.txt") << EACCES;
}

// All the obstacles are created for each row, not just the one it needs, so any of them changed by
// the failed save shows in the snapshot.
void TestSaving::failedSaveLeavesDirectoryAsItWas()
{
    QFETCH(QString, target);
    QFETCH(int, error);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QFile list(root.filePath(QStringLiteral("list")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.close();
    QVERIFY(root.mkdir(QStringLiteral("folder")));
    // The name is 246 + 4 = 250 bytes, within the usual limit of 255 but with little room for a
    // longer temporary name beside it.
    QFile earlier(root.filePath(QString(246, u'y') + QStringLiteral(".txt")));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QVERIFY(earlier.write("earlier passwords\n") > 0);
    earlier.close();
    QVERIFY(root.mkdir(QStringLiteral("locked")));
    // The owner may list and enter the directory but not create anything in it.
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("locked")),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile readOnly(root.filePath(QStringLiteral("251111154403.txt")));
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    QVERIFY(readOnly.write("passwords of a moment ago\n") > 0);
    readOnly.close();
    // Mode 444. Renaming a new file over this one needs write permission on the directory only, so
    // the rename alone would not be refused; the row still expects EACCES and the old content.
    QVERIFY(readOnly.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther));
    if (target.startsWith(QStringLiteral("locked/")) && ::geteuid() == 0)
        QSKIP("root writes into a read-only directory; the other rows fail for root too");

    // Taken after the last setup step. The directory locked gets its own snapshot because
    // snapshotOf does not enter it.
    const QStringList before =
        snapshotOf(dir.path()) + snapshotOf(root.filePath(QStringLiteral("locked")));
    const QString path = root.filePath(target);
    const std::optional<QString> failure = writePrivateFile(path, QByteArrayLiteral("secret\n"));

    // The system's reason in the user's language, whatever that is.
    const QString reason = fromSystemText(std::generic_category().message(error));
    QVERIFY(failure.has_value());
    // Passing both arguments in one call fills the two places in one pass, so a percent sign and
    // digit in the path would not be taken for a place to fill.
    QCOMPARE(*failure, u"ファイル %1 を保存できません。%2"_s.arg(path, reason));
    QCOMPARE(snapshotOf(dir.path()) + snapshotOf(root.filePath(QStringLiteral("locked"))), before);
}

void TestSaving::failureReasonReadsInEveryCharacterSet_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("sameLanguageInUtf8");

    QTest::newRow("EUC-JP") << "ja_JP.EUC-JP"_ba
                            << "ja_JP.UTF-8"_ba;
    QTest::newRow("Shift_JIS") << "ja_JP.SJIS"_ba
                               << "ja_JP.UTF-8"_ba;
    QTest::newRow("ISO-8859-1") << "pt_BR.ISO-8859-1"_ba
                                << "pt_BR.UTF-8"_ba;
    // Compares the UTF-8 locale with itself, a control without any conversion between character
    // sets.
    QTest::newRow("UTF-8") << "ja_JP.UTF-8"_ba
                           << "ja_JP.UTF-8"_ba;
}

// The C library writes its reason in the character set of the process's locale; the message
// shows the same words as in that language's UTF-8 locale.
void TestSaving::failureReasonReadsInEveryCharacterSet()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, sameLanguageInUtf8);
    if (!m_localeError.isEmpty())
        QSKIP(qPrintable(m_localeError));

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"folder"_s);
    QVERIFY(QDir().mkdir(path));
    // The pointer setlocale returns may refer to storage that a later call overwrites, so the name
    // is copied. It is declared before the guard and so still exists when the guard runs, also
    // after a failed check returns early.
    const QByteArray earlier = ::setlocale(LC_ALL, nullptr);
    const auto restore = qScopeGuard([&] { ::setlocale(LC_ALL, earlier.constData()); });

    QVERIFY(::setlocale(LC_ALL, sameLanguageInUtf8.constData()));
    const QString reason = QString::fromUtf8(std::generic_category().message(EISDIR));
    // Without an installed translation the reason would be plain English, whose ASCII letters read
    // the same in these character sets. The comparison would then pass without testing any
    // conversion.
    QVERIFY2(
        std::any_of(reason.cbegin(), reason.cend(), [](QChar c) { return c.unicode() > 0x7F; }),
        qPrintable(u"no translation with letters beyond ASCII (Debian package libc-l10n): "_s +
                   reason));
    // The switch comes after the reference text is taken and before the save, so the C library now
    // produces the same message in the other character set.
    QVERIFY(::setlocale(LC_ALL, locale.constData()));

    // The target is an existing directory, which gives the EISDIR whose message was taken above.
    const std::optional<QString> error = writePrivateFile(path, "secret\n"_ba);
    QVERIFY(error.has_value());
    QCOMPARE(*error, u"ファイル %1 を保存できません。%2"_s.arg(path, reason));
}

// Provides a main function with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSaving)
#include "tst_saving.moc"
