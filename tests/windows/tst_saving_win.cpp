// Saving on Windows (run under Wine by scripts/windows/test-windows.sh): the name from Windows' own
// date and time formats, the text in a Windows code page, the file written through Win32.
#include "platform/saving/CodePage.h"
#include "platform/saving/DateTimeText.h"
#include "platform/saving/PrivateFile.h"
#include "platform/saving/SaveFileName.h"
#include "platform/saving/TextEncoding.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

class TestSavingOnWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void dateTimeText_data();
    void dateTimeText();
    void encoding_data();
    void encoding();
    void writesAndReplacesWhole();
    void failureSaysWhyInTheUsersLanguage();
    void readOnlyFileIsKept();
    void folderWithoutWriteAccessSaysSo();

private:
    QTemporaryDir folder;
};

void TestSavingOnWindows::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path()));
}

void TestSavingOnWindows::dateTimeText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("Japanese") << QTime(15, 44, 3) << QStringLiteral("ja_JP")
                              << QStringLiteral("2025/11/11 15:44:03")
                              << QStringLiteral("251111154403.txt");
    QTest::newRow("Japanese, one-digit hour")
        << QTime(9, 5, 3) << QStringLiteral("ja_JP") << QStringLiteral("2025/11/11 9:05:03")
        << QStringLiteral("25111190503.txt");
    QTest::newRow("midnight is the date alone")
        << QTime(0, 0) << QStringLiteral("ja_JP") << QStringLiteral("2025/11/11")
        << QStringLiteral("251111.txt");
    QTest::newRow("German") << QTime(15, 44, 3) << QStringLiteral("de_DE")
                            << QStringLiteral("11.11.2025 15:44:03")
                            << QStringLiteral(".11.2025154403.txt");
    QTest::newRow("unknown locale: the invariant formats")
        << QTime(15, 44, 3) << QStringLiteral("xx_YY") << QStringLiteral("11/11/2025 15:44:03")
        << QStringLiteral("112025154403.txt");
}

// Windows' own short date and long time of the locale, whatever the machine's locale is.
void TestSavingOnWindows::dateTimeText()
{
    QFETCH(QTime, time);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, fileName);

    const QString made = localeDateTimeText(QDateTime(QDate(2025, 11, 11), time), locale);
    QCOMPARE(made, text);
    QCOMPARE(saveFileName(made), fileName);
}

void TestSavingOnWindows::encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned int>("codePage");
    QTest::addColumn<QByteArray>("bytes");

    const QString entry = QStringLiteral("がっこう\r\ngakkou\r\n");
    QTest::newRow("932") << entry << 932u
                         << QByteArray::fromHex("82aa82c182b182a40d0a67616b6b6f750d0a");
    QTest::newRow("UTF-8") << entry << 65001u << entry.toUtf8();
    // No look-alike: a changed letter would be a different password.
    QTest::newRow("932, unmappable becomes ?")
        << QStringLiteral("é☃a") << 932u << QByteArrayLiteral("??a");
    QTest::newRow("1252") << QStringLiteral("é€") << 1252u << QByteArray::fromHex("e980");
    QTest::newRow("a page Windows lacks: UTF-8")
        << QStringLiteral("が") << 12345u << QStringLiteral("が").toUtf8();
}

// The ANSI code page by the name the system's locale gives it.
void TestSavingOnWindows::encoding()
{
    QFETCH(QString, text);
    QFETCH(unsigned int, codePage);
    QFETCH(QByteArray, bytes);

    QCOMPARE(encodeText(text, codesetOfCodePage(codePage)).toHex(' '), bytes.toHex(' '));
}

void TestSavingOnWindows::writesAndReplacesWhole()
{
    const QString name = QStringLiteral("251111154403.txt");
    QCOMPARE(writePrivateFile(name, QByteArrayLiteral("first, longer content\r\n")), std::nullopt);
    QCOMPARE(writePrivateFile(name, QByteArrayLiteral("second\r\n")), std::nullopt);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArrayLiteral("second\r\n"));
    // Nothing of the writing is left beside it.
    QCOMPARE(QDir().entryList(QDir::Files), QStringList{name});
}

// A directory in the file's place: the system's reason, in Japanese on a Japanese system.
void TestSavingOnWindows::failureSaysWhyInTheUsersLanguage()
{
    const QString name = QStringLiteral("251111154404.txt");
    QVERIFY(QDir().mkdir(name));
    const auto failure = writePrivateFile(name, QByteArrayLiteral("x"));
    QVERIFY(failure);
    QVERIFY2(failure->startsWith(u"ファイル " +
                                 QDir::toNativeSeparators(QDir().absoluteFilePath(name)) +
                                 u" を保存できません。"),
             qPrintable(*failure));
    const QString reason = failure->section(u'。', 1);
    QVERIFY2(!reason.isEmpty() && reason.front().unicode() > 0x7f, qPrintable(reason));
    QCOMPARE(QDir().entryList(QDir::Files), QStringList{QStringLiteral("251111154403.txt")});
}

// A read-only file of the same name (a save within the same second) stays as it was, and the
// save says why; nothing of the writing is left beside it.
void TestSavingOnWindows::readOnlyFileIsKept()
{
    const QString name = QStringLiteral("251111154405.txt");
    QFile earlier(name);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QVERIFY(earlier.write("earlier list\r\n") > 0);
    earlier.close();
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup |
                                            QFile::ReadOther));
    const auto writable =
        qScopeGuard([&] { QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner); });

    const auto failure = writePrivateFile(name, QByteArrayLiteral("later list\r\n"));
    QVERIFY(failure);
    QVERIFY2(failure->startsWith(u"ファイル " +
                                 QDir::toNativeSeparators(QDir().absoluteFilePath(name)) +
                                 u" を保存できません。"),
             qPrintable(*failure));
    const QString reason = failure->section(u'。', 1);
    QVERIFY2(!reason.isEmpty() && reason.front().unicode() > 0x7f, qPrintable(reason));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArrayLiteral("earlier list\r\n"));
    QVERIFY(!QFileInfo(name).isWritable());
    QCOMPARE(QDir().entryList(QDir::Files),
             (QStringList{QStringLiteral("251111154403.txt"), name}));
}

// A folder where no new file may be made gives the system's reason for that (access denied),
// not a later one about the file the save never made.
void TestSavingOnWindows::folderWithoutWriteAccessSaysSo()
{
    // The host's pseudo-terminal folder: nobody, the administrator (root) included, may make a
    // file there, whatever account the tests run as.
    const QString folder = QStringLiteral("Z:\\dev\\pts");
    QVERIFY2(QFileInfo(folder).isDir(), "the host has no /dev/pts");
    const std::wstring probe = QString(folder + u"\\kanabell-probe").toStdWString();
    const HANDLE made = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD refused = GetLastError();
    if (made != INVALID_HANDLE_VALUE) {
        CloseHandle(made);
        DeleteFileW(probe.c_str());
        QFAIL("a file could be made in the folder");
    }
    QCOMPARE(refused, DWORD(ERROR_ACCESS_DENIED));

    wchar_t *reason = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t *>(&reason), 0, nullptr);
    const QString accessDenied = QString::fromWCharArray(reason).trimmed();
    LocalFree(reason);

    const QString name = folder + u"\\251111154406.txt";
    const auto failure = writePrivateFile(name, QByteArrayLiteral("list\r\n"));
    QVERIFY(failure);
    QCOMPARE(*failure, u"ファイル " + name + u" を保存できません。" + accessDenied);
}

QTEST_GUILESS_MAIN(TestSavingOnWindows)
#include "tst_saving_win.moc"
