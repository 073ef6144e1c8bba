// Large and hostile input through the real window: huge pastes, a long list, and characters
// that text handling often trips over. The window must keep every character and stay usable.

#include "HiraToRomaji.h"
#include "Main.h"
#include "startup/Fonts.h"
#include "WindowTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace WindowTest;

namespace {

// Passes the string's own UTF-16 units without copying them, and gives the length explicitly so
// that embedded NULs are kept. Expected values come from the converter itself, so these tests
// check how text travels through the window, not how it is spelled.
QString romajiOf(const QString &text)
{
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    return QString::fromStdU16String(HiraToRomaji(view));
}

} // namespace

// Each test runs in a temporary working directory, because the file is saved under a relative name
// and read back the same way.
class TestHostile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void megabytePasteFromAnotherProgram();
    void hundredThousandEntriesSaveAndClear();
    void hostileCharacters_data();
    void hostileCharacters();

private:
    // Looked up on each call, since init replaces the form and a stored pointer would go stale.
    QLineEdit *field() const { return child<QLineEdit>(form.get(), "HiraEdit"); }
    void pasteIntoField();
    void generate()
    {
        QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
    }
    // The window still answers: a key typed now lands in the field.
    void verifyResponsive();

    // Shared by all tests of the class and deleted with the object, so cleanup has to empty it
    // between tests.
    QTemporaryDir workingDirectory;
    QString previousDirectory;
    std::unique_ptr<TMainForm> form;
};

void TestHostile::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    QVERIFY(workingDirectory.isValid());
    installFontSubstitutions();
}

void TestHostile::init()
{
    previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workingDirectory.path()));
    Platform platform = Platform::system();
    // UTF-8, so that what is saved compares with the box byte for byte.
    platform.saveEnvironment = std::make_unique<FixedSaveEnvironment>();
    form = openMainForm(std::move(platform));
}

void TestHostile::cleanup()
{
    form.reset();
    QDir::setCurrent(previousDirectory);
    // Every saving test expects the same file name, so a file left behind could pass for the next
    // test's result.
    for (const QString &name : QDir(workingDirectory.path()).entryList(QDir::Files))
        QFile::remove(QDir(workingDirectory.path()).filePath(name));
}

// Clears the field before the paste, so that afterwards it holds the pasted text and nothing else.
void TestHostile::pasteIntoField()
{
    field()->setFocus();
    field()->clear();
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
}

void TestHostile::verifyResponsive()
{
    field()->clear();
    QTest::keyClicks(field(), QStringLiteral("ok"));
    QCOMPARE(field()->text(), u"ok"_s);
}

void TestHostile::megabytePasteFromAnotherProgram()
{
    // 1 MB of UTF-8 held by xclip, so the paste crosses the X server in many parts.
    const QString line =
        QStringLiteral("がっこうのとしょかんでしゅくだいをしましょう😀カタカナ漢字abc ");
    QString text;
    // One line is 34 UTF-16 units and 92 bytes in UTF-8, so each round adds 92,000 bytes. The loop
    // stops after 12 rounds with 1,104,000 bytes and 408,000 units.
    while (text.toUtf8().size() < 1024 * 1024)
        text += line.repeated(1000);
    QTemporaryFile source;
    QVERIFY(source.open());
    source.write(text.toUtf8());
    // Another program reads this file, so the bytes must have left the buffer before its name is
    // passed on. The file is removed when source goes out of scope.
    source.flush();
    offerThroughClipboard(source.fileName());

    pasteIntoField();
    QCOMPARE(field()->text().size(), text.size());
    // Compared with QVERIFY, because QCOMPARE would try to print a text of this size on failure.
    // The length check before it gives the readable clue.
    QVERIFY(field()->text() == text);

    generate();
    const QString romaji = romajiOf(text);
    QVERIFY(child<QLineEdit>(form.get(), "RomajiEdit")->text() == romaji);
    QCOMPARE(child<QLineEdit>(form.get(), "KetaEdit")->text(), QString::number(romaji.size()));
    QVERIFY(form->resultText() == text + u"\r\n"_s + romaji + u"\r\n\r\n"_s);
    verifyResponsive();
    // Take the clipboard back, which also ends xclip.
    QGuiApplication::clipboard()->setText(QString());
}

void TestHostile::hundredThousandEntriesSaveAndClear()
{
    auto *button = child<QPushButton>(form.get(), "MakeRomajiBtn");
    QString expected;
    // Two phrases alternate, so a lost, doubled or swapped entry changes the text. Entry 0 is
    // がっこう, gakkou and an empty line, 16 units with the line breaks.
    for (int i = 0; i < 100000; ++i) {
        const QString hiragana = i % 2 ? QStringLiteral("きゃっきゃ") : QStringLiteral("がっこう");
        field()->setText(hiragana);
        // click() emits the signal directly, without mouse events for each of the 100,000 entries.
        button->click();
        expected += hiragana + u"\r\n"_s + romajiOf(hiragana) + u"\r\n\r\n"_s;
    }
    QVERIFY(form->resultText() == expected);

    QTest::mouseClick(child<QPushButton>(form.get(), "SaveBtn"), Qt::LeftButton);
    QFile saved(u"251111154403.txt"_s);
    // Opened right after the click, so the save has to be finished by the time the button's
    // handler returns.
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll() == expected.toUtf8());

    QTest::mouseClick(child<QPushButton>(form.get(), "ClearBtn"), Qt::LeftButton);
    QCOMPARE(form->resultText(), QString());
    verifyResponsive();
}

void TestHostile::hostileCharacters_data()
{
    QTest::addColumn<QString>("text");
    // Builds the text from single UTF-16 units with an explicit length, since a plain literal
    // cannot hold a lone surrogate and a terminated string would stop at NUL.
    const auto units = [](std::initializer_list<char16_t> list) {
        return QString(reinterpret_cast<const QChar *>(std::data(list)),
                       static_cast<qsizetype>(list.size()));
    };
    QTest::newRow("lone high surrogate") << units({u'か', 0xD83D, u'っ', u'き'});
    QTest::newRow("lone low surrogate") << units({0xDE00, u'し', u'ゃ'});
    // In the right order, 0xD83D and 0xDE00 are the pair for 😀. Reversed, they are two lone
    // surrogates.
    QTest::newRow("pair reversed") << units({u'っ', 0xDE00, 0xD83D, u'ん'});
    QTest::newRow("NUL") << units({u'き', 0, u'ゃ', 0, 0});
    QTest::newRow("control characters") << units({0x01, u'っ', 0x1B, u'た', 0x7F, u'\t', 0x85});
    QTest::newRow("noncharacters and BOM") << units({0xFEFF, u'あ', 0xFFFE, 0xFFFF, u'っ'});
}

void TestHostile::hostileCharacters()
{
    QFETCH(QString, text);
    QGuiApplication::clipboard()->setText(text);
    pasteIntoField();
    QCOMPARE(field()->text(), text);

    generate();
    const QString romaji = romajiOf(text);
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), romaji);
    // Each entry in the list is followed by an empty line.
    QCOMPARE(form->resultText(), text + u"\r\n"_s + romaji + u"\r\n\r\n"_s);

    QTest::mouseClick(child<QPushButton>(form.get(), "SaveBtn"), Qt::LeftButton);
    QFile saved(u"251111154403.txt"_s);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // UTF-8 has no form for a lone surrogate, so toUtf8 writes a replacement character there. The
    // saved file is expected to hold the same bytes.
    QCOMPARE(saved.readAll(), form->resultText().toUtf8());
    verifyResponsive();
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
