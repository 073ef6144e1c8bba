/*
 * Clicks the Save and Clear buttons of a real main window on an X display and checks the saved
 * file, any message and what the window still holds. Each test gets a new form whose save
 * environment is a fixed one, so the clock, locale and character set change only through the
 * pointer that init() keeps. Files are saved under relative names, which is why init() makes an
 * emptied temporary directory current and cleanup() goes back to the earlier one. The tests fill
 * the list with generate(), press the button with save() and read the result with contentOf().
 */
#include "Main.h"
#include "platform/saving/SystemText.h"
#include "startup/Fonts.h"
#include "WindowTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <cerrno>
#include <system_error>

using namespace Qt::StringLiterals;

using namespace WindowTest;

namespace {

// The marker keeps a missing file apart from an empty one, since saving an empty list must leave a
// file with no bytes.
QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

// What the list holds after generate() has run for がっこう and then きんえん: the phrase, the password
// and a blank line for each, with CRLF breaks.
const QByteArray twoEntries =
    QByteArrayLiteral("がっこう\r\ngakkou\r\n\r\nきんえん\r\nkinen\r\n\r\n");

} // namespace

class TestSaveClear : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void savesTheListUnderTheDateAndTime();
    void fileNameFollowsTheClock_data();
    void fileNameFollowsTheClock();
    void savesInTheLocaleCharacterSet_data();
    void savesInTheLocaleCharacterSet();
    void savesUserTextAsTyped();
    void savesTheCharactersTheListHolds();
    void savingTwiceInOneSecondKeepsTheLaterList();
    void readOnlyFileOfTheSameNameIsKept();
    void linkOfTheSameNameIsReplacedNotFollowed();
    void failedSaveIsReportedAndLosesNothing_data();
    void failedSaveIsReportedAndLosesNothing();
    void clearEmptiesOnlyTheList();

private:
    void generate(const QString &hiragana);
    void save();

    // Shared by all tests and emptied by init(), so no test sees files of an earlier one.
    QTemporaryDir workingDirectory;
    QString previousDirectory;
    std::unique_ptr<TMainForm> form;
    // Borrowed: the object goes with the platform into openMainForm(), so this is for use only
    // between init() and cleanup() of one test.
    FixedSaveEnvironment *environment = nullptr;
};

void TestSaveClear::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    // If this fails, no test and no init() runs. That matters because the path would be empty,
    // which QDir takes as the current directory, and init() deletes recursively.
    QVERIFY(workingDirectory.isValid());
    installFontSubstitutions();
}

void TestSaveClear::init()
{
    previousDirectory = QDir::currentPath();
    QDir(workingDirectory.path()).removeRecursively();
    QVERIFY(QDir().mkpath(workingDirectory.path()));
    QVERIFY(QDir::setCurrent(workingDirectory.path()));

    Platform platform = Platform::system();
    auto fixed = std::make_unique<FixedSaveEnvironment>();
    // Taken before the move below, which leaves the unique_ptr null.
    environment = fixed.get();
    platform.saveEnvironment = std::move(fixed);
    form = openMainForm(std::move(platform));
}

void TestSaveClear::cleanup()
{
    form.reset();
    // Runs after a failed check too, so a test that stopped inside a deleted directory does not
    // leave the next init() there.
    QDir::setCurrent(previousDirectory);
}

// Adds one entry to the list through the window itself, which also fills the password and length
// fields and the clipboard.
void TestSaveClear::generate(const QString &hiragana)
{
    child<QLineEdit>(form.get(), "HiraEdit")->setText(hiragana);
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
}

void TestSaveClear::save()
{
    QTest::mouseClick(child<QPushButton>(form.get(), "SaveBtn"), Qt::LeftButton);
}

void TestSaveClear::savesTheListUnderTheDateAndTime()
{
    generate(QStringLiteral("がっこう"));
    generate(QStringLiteral("きんえん"));

    const MessageBoxCatcher noMessage;
    save();

    QVERIFY(!noMessage.seen); // success is silent
    // The name is the date 25 11 11 followed by the time 15 44 03. Comparing the whole listing
    // also shows that nothing else was written.
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{u"251111154403.txt"_s});
    QCOMPARE(contentOf(u"251111154403.txt"_s), twoEntries);
    // The file holds passwords: only its owner may read it.
    const QFile::Permissions ownerGroupOther(0x7077);
    // The mask leaves out the 0x0700 bits, which describe the user running the test, and keeps
    // owner, group and others. Reading and writing by the owner alone is 0x6000.
    QCOMPARE(QFile::permissions(u"251111154403.txt"_s) & ownerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(form->resultText(), QString::fromUtf8(twoEntries)); // saving keeps the list

    // An empty list gives an empty file.
    QTest::mouseClick(child<QPushButton>(form.get(), "ClearBtn"), Qt::LeftButton);
    // One second later the name ends in 04, so the empty list gets its own file instead of
    // replacing the first.
    environment->moment = environment->moment.addSecs(1);
    save();
    QCOMPARE(contentOf(u"251111154404.txt"_s), QByteArray());
}

void TestSaveClear::fileNameFollowsTheClock_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("afternoon") << QTime(15, 44, 3) << u"ja_JP"_s << u"251111154403.txt"_s;
    // The hour has no leading zero but minutes and seconds do: 9:05:03 becomes 90503.
    QTest::newRow("one-digit hour") << QTime(9, 5, 3) << u"ja_JP"_s << u"25111190503.txt"_s;
    // Exactly midnight adds no time at all to the name; one millisecond later, in the next row,
    // the time appears as 00000.
    QTest::newRow("midnight") << QTime(0, 0) << u"ja_JP"_s << u"251111.txt"_s;
    QTest::newRow("just after midnight") << QTime(0, 0, 0, 1) << u"ja_JP"_s << u"25111100000.txt"_s;
    // The German date 11.11.25 appears without its first two characters, so the name starts with a
    // dot.
    QTest::newRow("day-first German") << QTime(15, 44, 3) << u"de_DE"_s << u".11.25154403.txt"_s;
}

void TestSaveClear::fileNameFollowsTheClock()
{
    QFETCH(QTime, time);
    QFETCH(QString, locale);
    QFETCH(QString, fileName);

    generate(QStringLiteral("かな"));
    // Set when the form already exists, so the name has to come from values read at the moment of
    // saving.
    environment->moment = QDateTime(QDate(2025, 11, 11), time);
    environment->locale = locale;
    save();

    // Hidden files are listed because the German name starts with a dot and would otherwise be
    // left out.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    QCOMPARE(contentOf(fileName), QByteArrayLiteral("かな\r\nkana\r\n\r\n"));
}

void TestSaveClear::savesInTheLocaleCharacterSet_data()
{
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("UTF-8") << QByteArrayLiteral("UTF-8") << twoEntries;
    // The C locale's 7-bit ASCII would destroy every kana line.
    QTest::newRow("C locale") << QByteArrayLiteral("ANSI_X3.4-1968") << twoEntries;
    // The same two entries as twoEntries; only the kana differ in bytes, while the romaji and the
    // CRLF breaks stay ASCII.
    QTest::newRow("EUC-JP") << QByteArrayLiteral("EUC-JP")
                            << QByteArrayLiteral(
                                   "\xa4\xac\xa4\xc3\xa4\xb3\xa4\xa6\r\ngakkou\r\n\r\n"
                                   "\xa4\xad\xa4\xf3\xa4\xa8\xa4\xf3\r\nkinen\r\n\r\n");
    QTest::newRow("Shift_JIS") << QByteArrayLiteral("SHIFT_JIS")
                               << QByteArrayLiteral(
                                      "\x82\xaa\x82\xc1\x82\xb1\x82\xa4\r\ngakkou\r\n\r\n"
                                      "\x82\xab\x82\xf1\x82\xa6\x82\xf1\r\nkinen\r\n\r\n");
}

void TestSaveClear::savesInTheLocaleCharacterSet()
{
    QFETCH(QByteArray, codeset);
    QFETCH(QByteArray, bytes);

    environment->characterSet = codeset;
    generate(QStringLiteral("がっこう"));
    generate(QStringLiteral("きんえん"));
    save();

    QCOMPARE(contentOf(u"251111154403.txt"_s), bytes);
}

void TestSaveClear::savesUserTextAsTyped()
{
    auto *memo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    generate(QStringLiteral("かな"));
    memo->setFocus();
    // The list ends with a break, so typing at its end starts a new line below the entry's blank
    // one.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("note"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("  two  "));
    save();

    // Trailing spaces stay, and no break is added after the last line because none was typed.
    QCOMPARE(contentOf(u"251111154403.txt"_s),
             QByteArrayLiteral("かな\r\nkana\r\n\r\nnote\r\n  two  "));
}

// No-break spaces and line separators are characters of a line, as a click on the line copies
// them, not a space and a line break. A paragraph separator is a line break in the list itself.
void TestSaveClear::savesTheCharactersTheListHolds()
{
    auto *memo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    // There is no kana to convert here, so the phrase and the password come out as the same line.
    generate(u"a\u00A0b\u2028c"_s);
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(u"x\u00A0y\u2029z\u2028"_s);
    save();

    const QByteArray saved = contentOf(u"251111154403.txt"_s);
    QCOMPARE(saved, u"a\u00A0b\u2028c\r\na\u00A0b\u2028c\r\n\r\nx\u00A0y\r\nz\u2028"_s.toUtf8());
    // Line for line what a click on each line of the list copies.
    const QList<QByteArray> lines = saved.split('\n');
    // Both counts are five: two equal lines, the blank one, and the two that the paragraph
    // separator made of the inserted text.
    QCOMPARE(lines.size(), memo->document()->blockCount());
    for (int line = 0; line < lines.size(); ++line) {
        const QTextBlock block = memo->document()->findBlockByNumber(line);
        // cursorRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the memo.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
                          memo->cursorRect(QTextCursor(block)).center());
        // Splitting at the line feed leaves a carriage return on every piece but the last, while a
        // click copies the bare line. For the blank line the clipboard must be empty.
        QCOMPARE(pasteFromClipboard() + (line + 1 < lines.size() ? "\r" : ""), lines.at(line));
    }
}

void TestSaveClear::savingTwiceInOneSecondKeepsTheLaterList()
{
    generate(QStringLiteral("がっこう"));
    save();
    generate(QStringLiteral("きんえん"));
    save();

    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{u"251111154403.txt"_s});
    // The second list already contains the first entry, so a file that was appended to would show
    // がっこう twice.
    QCOMPARE(contentOf(u"251111154403.txt"_s), twoEntries);
}

// Made read-only by its user after the first save, in the same second: the second save
// reports why it failed and keeps both that file and the list.
void TestSaveClear::readOnlyFileOfTheSameNameIsKept()
{
    const QString name = u"251111154403.txt"_s;
    const QByteArray firstEntry = QByteArrayLiteral("がっこう\r\ngakkou\r\n\r\n");
    generate(QStringLiteral("がっこう"));
    save();
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    generate(QStringLiteral("きんえん"));

    // Created after the first save, so it can only report on the second.
    const MessageBoxCatcher report;
    save();

    QVERIFY(report.seen);
    QCOMPARE(report.caption, u"Kanabell");
    // The expected reason is built from the error code, so the test does not depend on the
    // language of system messages.
    const QString reason = fromSystemText(std::generic_category().message(EACCES));
    QCOMPARE(report.text,
             u"ファイル %1 を保存できません。%2"_s.arg(workingDirectory.filePath(name), reason));
    QCOMPARE(contentOf(name), firstEntry);
    QCOMPARE(QFile::permissions(name) & QFile::Permissions(0x7077),
             QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Listing hidden files too shows that the failed save left no extra file behind.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QCOMPARE(form->resultText(), QString::fromUtf8(twoEntries));

    // Writable again, the same list saves.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
    save();
    QCOMPARE(contentOf(name), twoEntries);
}

// A link in the file's place is replaced by the list's own file; what it points to, even a
// read-only file, is neither written through nor touched.
void TestSaveClear::linkOfTheSameNameIsReplacedNotFollowed()
{
    const QString name = u"251111154403.txt"_s;
    QFile linked(u"linked.txt"_s);
    QVERIFY(linked.open(QIODevice::WriteOnly));
    QVERIFY(linked.write("kept as it is\n") > 0);
    linked.close();
    QVERIFY(linked.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::link(u"linked.txt"_s, name));
    generate(QStringLiteral("がっこう"));
    generate(QStringLiteral("きんえん"));

    const MessageBoxCatcher noMessage;
    save();

    QVERIFY(!noMessage.seen);
    // Checked separately because contentOf() follows a link and could not tell a link from a file.
    QVERIFY(!QFileInfo(name).isSymLink());
    QCOMPARE(contentOf(name), twoEntries);
    QCOMPARE(contentOf(u"linked.txt"_s), QByteArrayLiteral("kept as it is\n"));
    QCOMPARE(QFile::permissions(u"linked.txt"_s) & QFile::Permissions(0x7077),
             QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TestSaveClear::failedSaveIsReportedAndLosesNothing_data()
{
    QTest::addColumn<bool>("directoryDeleted");
    QTest::addColumn<int>("error");

    // A directory stands where the file would go (permissions would not stop root).
    QTest::newRow("directory in the file's place") << false << int(EISDIR);
    // The list must not land anywhere else, such as the root directory.
    QTest::newRow("working directory deleted") << true << int(ENOENT);
}

void TestSaveClear::failedSaveIsReportedAndLosesNothing()
{
    QFETCH(bool, directoryDeleted);
    QFETCH(int, error);

    const QString name = u"251111154403.txt"_s;
    const QString inRoot = QDir::root().absoluteFilePath(name);
    QVERIFY2(!QFile::exists(inRoot), "a file in the root directory would hide a stray save");
    // Worked out while the current directory still exists, as a relative name cannot be resolved
    // after the removal.
    const QString gone = QDir::current().absoluteFilePath(u"gone"_s);
    if (directoryDeleted) {
        QVERIFY(QDir().mkdir(gone));
        QVERIFY(QDir::setCurrent(gone));
        // The process stays in the removed directory, so a relative name has nowhere to go and
        // creating the file gives ENOENT.
        QVERIFY(QDir().rmdir(gone));
    } else {
        QVERIFY(QDir().mkdir(name));
    }
    generate(QStringLiteral("がっこう"));

    const MessageBoxCatcher report;
    save();

    QVERIFY(report.seen);
    QCOMPARE(report.caption, u"Kanabell");
    // The full path, also that of a deleted working directory, and the system's own reason.
    const QString shownPath =
        directoryDeleted ? gone + u'/' + name : workingDirectory.filePath(name);
    const QString reason = fromSystemText(std::generic_category().message(error));
    QCOMPARE(report.text, u"ファイル %1 を保存できません。%2"_s.arg(shownPath, reason));
    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\n");
    QVERIFY(!QFile::exists(inRoot));
    // The path is given in full because the current directory may be gone. The directory standing
    // in the file's place is not a file, so both rows expect an empty listing.
    QCOMPARE(QDir(workingDirectory.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Once the way is clear, the same list saves.
    QVERIFY(directoryDeleted ? QDir::setCurrent(workingDirectory.path()) : QDir().rmdir(name));
    save();
    // The clock has not moved, so the name is the same, and both rows now save into the working
    // directory.
    QCOMPARE(contentOf(workingDirectory.filePath(name)),
             QByteArrayLiteral("がっこう\r\ngakkou\r\n\r\n"));
}

void TestSaveClear::clearEmptiesOnlyTheList()
{
    generate(QStringLiteral("がっこう"));
    QTest::mouseClick(child<QPushButton>(form.get(), "ClearBtn"), Qt::LeftButton);

    QCOMPARE(form->resultText(), QString());
    QCOMPARE(child<QLineEdit>(form.get(), "HiraEdit")->text(), u"がっこう");
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), u"gakkou");
    // Counts the letters of gakkou, not the four kana of the phrase.
    QCOMPARE(child<QLineEdit>(form.get(), "KetaEdit")->text(), u"6");
    // The clipboard copy ends after the password's break, without the blank line that closes an
    // entry in the list.
    QCOMPARE(pasteFromClipboard(), QByteArrayLiteral("がっこう\r\ngakkou\r\n"));

    // Clearing an empty list changes nothing, and the next entry starts the list afresh.
    QTest::mouseClick(child<QPushButton>(form.get(), "ClearBtn"), Qt::LeftButton);
    generate(QStringLiteral("かな"));
    // The entry begins on the first line, so clearing left no stray break in front of it.
    QCOMPARE(form->resultText(), u"かな\r\nkana\r\n\r\n");
}

// Supplies main() with the application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestSaveClear)
#include "tst_saveclear.moc"
