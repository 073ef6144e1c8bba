/*
 * Tests the main window twice over: inside the test process on a form opened anew for each test,
 * and as the built program in a process of its own. The first kind acts on the widgets and then
 * compares the fields, the list and the clipboard. The second kind sends keys, clicks or signals
 * from outside, or starts the program in a chosen environment, and judges it by its exit status,
 * its error output and the files it leaves. Table-driven tests read their rows from the method of
 * the same name ending in _data, which QtTest calls first.
 */
#include "Main.h"
#include "startup/Fonts.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace Qt::StringLiterals;

using namespace WindowTest;

namespace {

// Gives expected clipboard contents as bytes, which relies on string literals being stored as
// UTF-8. The copy ends at the first NUL.
QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

} // namespace

// The widget pointers kept here are set by init and belong to the form. They hold only as long as
// that form does.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void layout_data();
    void layout();
    void fontsAndColours_data();
    void fontsAndColours();
    void screenReadersHearTheLabels_data();
    void screenReadersHearTheLabels();
    void windowIsFixedAndCentred();
    void tabCyclesThroughTheStops();
    void enterInHiraganaFieldDoesNotGenerate();
    void typedHiraganaBecomesPassword();
    void generate_data();
    void generate();
    void emptyFieldOnlyClearsRomaji();
    void entriesAccumulate();
    void userTextOnLastLineIsEndedFirst();
    void busyClipboardIsReportedAndNothingIsAdded();
    void longPhrasesAreAccepted();
    void longPasswordShowsItsBeginning();
    void exitMenuEndsTheProgram();
    void startWithoutADisplaySaysSo_data();
    void startWithoutADisplaySaysSo();
    void stopSignalsQuitAsUsual_data();
    void stopSignalsQuitAsUsual();
    void stopSignalEndsAModalWindowToo();

private:
    void generateFrom(const QString &hiragana);

    // Private glibc locales for the start-up messages, made on first use.
    QString generateLocales();
    // The started program reads its locale from this folder through LOCPATH, so the folder has to
    // last until the rows that use it have run. It is deleted with the test object.
    QTemporaryDir m_locales;
    // Filled when the locale could not be made. The test then skips the rows that need it and
    // gives this text as the reason.
    QString m_localeError;
    // Set on the first attempt, whether it works or not, so localedef is started at most once.
    bool m_localesMade = false;

    std::unique_ptr<TMainForm> form;
    // Borrowed from the form and valid until it is replaced or reset. A test that opens a form of
    // its own must look its widgets up again.
    QLineEdit *hiraEdit = nullptr;
    QLineEdit *romajiEdit = nullptr;
    QLineEdit *ketaEdit = nullptr;
    QPlainTextEdit *resultMemo = nullptr;
    QPushButton *makeRomajiBtn = nullptr;
};

void TestMainWindow::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    installFontSubstitutions();
}

// Opens the form first and then caches the widgets that most tests touch, so each test starts with
// empty fields and an empty list.
void TestMainWindow::init()
{
    form = openMainForm();
    hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");
    romajiEdit = child<QLineEdit>(form.get(), "RomajiEdit");
    ketaEdit = child<QLineEdit>(form.get(), "KetaEdit");
    resultMemo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    makeRomajiBtn = child<QPushButton>(form.get(), "MakeRomajiBtn");
}

void TestMainWindow::cleanup()
{
    form.reset();
}

// Replaces whatever the field held and presses the button. The click is handled before mouseClick
// returns, so callers can check the results at once.
void TestMainWindow::generateFrom(const QString &hiragana)
{
    hiraEdit->setText(hiragana);
    QTest::mouseClick(makeRomajiBtn, Qt::LeftButton);
}

void TestMainWindow::startState()
{
    QCOMPARE(form->objectName(), u"MainForm");
    QCOMPARE(form->windowTitle(), u"Kanabell");
    // The window system grants the focus some time after the window is shown, so this waits for
    // it.
    QTRY_COMPARE(QApplication::focusWidget(), hiraEdit);
    QCOMPARE(hiraEdit->text(), QString());
    QCOMPARE(romajiEdit->text(), QString());
    // The count starts at 8 although the password is still empty, so it is a preset text and not a
    // measured length.
    QCOMPARE(ketaEdit->text(), u"8");
    QVERIFY(ketaEdit->isReadOnly());
    QCOMPARE(resultMemo->toPlainText(), QString());
    QCOMPARE(resultMemo->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The menu, with its access keys.
    const QList<QAction *> menus = form->menuBar()->actions();
    // The size is checked before the list is indexed. A failed QCOMPARE leaves the test, so
    // menus[0] and menus[1] are not reached when they do not exist. The same holds for the two
    // item lists below.
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), u"ファイル（&F）");
    QCOMPARE(menus[1]->text(), u"ヘルプ（&H）");
    const QList<QAction *> fileItems = menus[0]->menu()->actions();
    QCOMPARE(fileItems.size(), 1);
    QCOMPARE(fileItems[0]->objectName(), u"ExitMenu");
    QCOMPARE(fileItems[0]->text(), u"終了（&X）");
    const QList<QAction *> helpItems = menus[1]->menu()->actions();
    QCOMPARE(helpItems.size(), 2);
    QCOMPARE(helpItems[0]->objectName(), u"SoftMenu");
    QCOMPARE(helpItems[0]->text(), u"ソフトについて（&S）...");
    QCOMPARE(helpItems[1]->objectName(), u"AboutMenu");
    QCOMPARE(helpItems[1]->text(), u"バージョン情報（&A）...");
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // The object name serves as the row's tag too, so a failure names the widget at fault.
    auto row = [](const char *name, const char *parent, QRect geometry, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry
                            << QString::fromUtf8(text);
    };
    // Positions are relative to the parent. HiraEdit at 42, 49 inside GroupBox3 at 24, 10
    // therefore lies at 66, 59 in the central widget.
    row("GroupBox3", "centralwidget", {24, 10, 577, 224}, "パスワードオプション");
    row("Label1", "GroupBox3", {42, 27, 71, 16}, "ひらがな ：");
    row("HiraEdit", "GroupBox3", {42, 49, 505, 35}, "");
    row("Label11", "GroupBox3", {40, 95, 143, 16}, "ローマ字パスワード ：");
    row("RomajiEdit", "GroupBox3", {42, 115, 505, 35}, "");
    row("Label10", "GroupBox3", {40, 159, 45, 16}, "桁数 ：");
    row("KetaEdit", "GroupBox3", {40, 181, 65, 29}, "8");
    row("MakeRomajiBtn", "GroupBox3", {138, 175, 321, 35}, "パスワードを生成");
    row("Label8", "centralwidget", {24, 249, 45, 16}, "確認 ：");
    row("ResultMemo", "centralwidget", {24, 270, 577, 175}, "");
    row("SaveBtn", "centralwidget", {24, 451, 75, 25}, "保存");
    // The right edge is 526 + 75 = 601, the same as that of GroupBox3 and ResultMemo, 24 + 577.
    row("ClearBtn", "centralwidget", {526, 449, 75, 27}, "クリア");
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    // True only if every ancestor is visible as well, so this covers the group box around the
    // widget.
    QVERIFY(widget->isVisible());
    // These widget classes share no common text accessor, so the text is read by type. A widget of
    // a type not listed here would be compared as empty.
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        shown = button->text();
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        shown = group->title();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
        shown = memo->toPlainText();
    QCOMPARE(shown, text);
}

void TestMainWindow::fontsAndColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("family"); // by its untranslated name
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");

    // An invalid colour marks a row whose palette is left unchecked, because such widgets take
    // their colours from the style.
    const QColor none;
    auto row = [](const char *name, int size, const char *family, QColor text, QColor base) {
        QTest::newRow(name) << QString::fromLatin1(name) << size << QString::fromLatin1(family)
                            << text << base;
    };
    row("GroupBox3", 16, "IPAPGothic", none, none);
    row("Label1", 16, "IPAPGothic", none, none);
    row("HiraEdit", 27, "IPAPMincho", QColor(Qt::darkBlue), QColor(0xfa, 0xeb, 0xd7));
    row("RomajiEdit", 27, "IPAPMincho", QColor(Qt::white), QColor(0x46, 0x82, 0xb4));
    row("KetaEdit", 16, "IPAPGothic", QColor(Qt::black), QColor(Qt::yellow));
    row("MakeRomajiBtn", 16, "IPAPGothic", none, none);
    row("Label8", 16, "IPAPGothic", none, none);
    row("ResultMemo", 19, "IPAPGothic", none, none);
    row("SaveBtn", 16, "IPAPGothic", none, none);
    row("ClearBtn", 16, "IPAPGothic", none, none);
}

// The design's Windows fonts must end up in an installed Japanese face, not a Latin fallback.
void TestMainWindow::fontsAndColours()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(QString, family);
    QFETCH(QColor, text);
    QFETCH(QColor, background);

    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    // pixelSize() is -1 for a font set in points, so this also shows that the size was given in
    // pixels.
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    const QString installed = installedFamilyName(family);
    QVERIFY2(!installed.isEmpty(), qPrintable(family + u" is not installed"_s));
    // font().family() would only repeat the family that was asked for. QFontInfo tells which face
    // was really matched, which is what the substitutions are there to change.
    QCOMPARE(QFontInfo(widget->font()).family(), installed);
    if (text.isValid()) {
        QCOMPARE(widget->palette().color(QPalette::Text), text);
        QCOMPARE(widget->palette().color(QPalette::Base), background);
    }
}

// The spoken names leave out the space and colon of the visible labels: Label1 shows 「ひらがな ：」,
// while HiraEdit is announced as 「ひらがな」. The buttons are announced by their own text.
void TestMainWindow::screenReadersHearTheLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("HiraEdit") << u"HiraEdit"_s << u"ひらがな"_s;
    QTest::newRow("RomajiEdit") << u"RomajiEdit"_s << u"ローマ字パスワード"_s;
    QTest::newRow("KetaEdit") << u"KetaEdit"_s << u"桁数"_s;
    QTest::newRow("ResultMemo") << u"ResultMemo"_s << u"確認"_s;
    QTest::newRow("MakeRomajiBtn") << u"MakeRomajiBtn"_s << u"パスワードを生成"_s;
    QTest::newRow("SaveBtn") << u"SaveBtn"_s << u"保存"_s;
    QTest::newRow("ClearBtn") << u"ClearBtn"_s << u"クリア"_s;
}

void TestMainWindow::screenReadersHearTheLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, spoken);

    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    // Qt keeps the returned interface in its own cache, so it must not be deleted here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), spoken);
}

void TestMainWindow::windowIsFixedAndCentred()
{
    // The fixed area of 631 by 484 is the central widget. The menu bar adds to the window's
    // height, so for the whole window only the width is compared with a number.
    QCOMPARE(form->centralWidget()->size(), QSize(631, 484));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->size().width(), 631);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QSize before = form->size();
    // With equal minimum and maximum sizes, resize() is clamped and the size must come out
    // unchanged.
    form->resize(before + QSize(100, 100));
    QCOMPARE(form->size(), before);

    const QPoint screenCentre = form->screen()->availableGeometry().center();
    // The centre is rounded to whole pixels, so a small difference is accepted.
    QVERIFY((form->geometry().center() - screenCentre).manhattanLength() <= 2);
}

void TestMainWindow::tabCyclesThroughTheStops()
{
    // From HiraEdit, one full turn and back; the read-only fields are never reached.
    const QStringList expected{
        QStringLiteral("MakeRomajiBtn"), QStringLiteral("ResultMemo"), QStringLiteral("SaveBtn"),
        QStringLiteral("ClearBtn"),      QStringLiteral("GroupBox3"),  QStringLiteral("HiraEdit"),
        QStringLiteral("MakeRomajiBtn"),
    };
    // The turn is counted from HiraEdit, so the focus has to be there before the first Tab. Until
    // the window is active there may be no focus widget to send the key to.
    QTRY_COMPARE(QApplication::focusWidget(), hiraEdit);
    QStringList visited;
    // Six stops and a seventh step back onto the first show that the order closes into a ring.
    // Each key goes to the widget that the previous one reached.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    QCOMPARE(resultMemo->toPlainText(), QString()); // Tab moved on, it inserted nothing
}

// Return and the keypad's Enter are separate keys in Qt, so both are tried. The field holds text
// that would convert, so a triggered button would show in the password field and in the list.
void TestMainWindow::enterInHiraganaFieldDoesNotGenerate()
{
    hiraEdit->setText(QStringLiteral("がっこう"));
    QTest::keyClick(hiraEdit, Qt::Key_Return);
    QTest::keyClick(hiraEdit, Qt::Key_Enter);
    QCOMPARE(romajiEdit->text(), QString());
    QCOMPARE(resultMemo->toPlainText(), QString());
}

void TestMainWindow::typedHiraganaBecomesPassword()
{
    QTRY_COMPARE(QApplication::focusWidget(), hiraEdit);
    // Types through the X server and the normal input path, where the other tests set the text
    // directly. The focus has to be in the field first, hence the wait above.
    QVERIFY(typeThroughX(hiraEdit, QStringLiteral("がっこう")));
    QCOMPARE(hiraEdit->text(), u"がっこう");

    QTest::mouseClick(makeRomajiBtn, Qt::LeftButton);

    QCOMPARE(romajiEdit->text(), u"gakkou");
    QCOMPARE(ketaEdit->text(), u"6");
    // The clipboard gets the phrase and the password, each ended by a line break. The list gets
    // the same text and one more break, which makes the empty line between entries.
    QCOMPARE(pasteFromClipboard(), utf8("がっこう\r\ngakkou\r\n"));
    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\n");
}

// The count belongs to the password, not to the phrase: まっちゃ has 4 characters, but maccha gives 6.
void TestMainWindow::generate_data()
{
    QTest::addColumn<QString>("hiragana");
    QTest::addColumn<QString>("romaji");
    QTest::addColumn<QString>("count");

    QTest::newRow("sokuon and youon") << u"まっちゃ"_s << u"maccha"_s << u"6"_s;
    // A single space is converted and listed like other text, so only a truly empty field counts
    // as empty.
    QTest::newRow("single space") << u" "_s << u" "_s << u"1"_s;
    QTest::newRow("katakana passes through") << u"カタカナ"_s << u"カタカナ"_s << u"4"_s;
    QTest::newRow("two-digit count") << u"しんかんせんのえき"_s << u"shinkansennoeki"_s << u"15"_s;
    // The emoji takes two UTF-16 units, so together with the letter a the count is 3, not 2.
    QTest::newRow("count in UTF-16 units") << u"あ😀"_s << u"a😀"_s << u"3"_s;
}

void TestMainWindow::generate()
{
    QFETCH(QString, hiragana);
    QFETCH(QString, romaji);
    QFETCH(QString, count);

    generateFrom(hiragana);

    QCOMPARE(romajiEdit->text(), romaji);
    QCOMPARE(ketaEdit->text(), count);
    // The entry as the clipboard holds it. The list has the same text with one more line break
    // behind it.
    const QString entry = hiragana + u"\r\n" + romaji + u"\r\n";
    QCOMPARE(pasteFromClipboard(), entry.toUtf8());
    QCOMPARE(form->resultText(), entry + u"\r\n");
}

void TestMainWindow::emptyFieldOnlyClearsRomaji()
{
    generateFrom(QStringLiteral("かな"));
    // Overwrites the copy made by the first entry, so the last check can tell whether the second
    // click touched the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));

    generateFrom(QString());

    QCOMPARE(romajiEdit->text(), QString());
    // Still the length of kana from the first entry. An empty field clears the password but leaves
    // the count, the list and the clipboard as they were.
    QCOMPARE(ketaEdit->text(), u"4");
    QCOMPARE(form->resultText(), u"かな\r\nkana\r\n\r\n");
    QCOMPARE(pasteFromClipboard(), utf8("earlier"));
}

// New entries go to the end of the list and keep the earlier ones, while the clipboard holds just
// the latest entry.
void TestMainWindow::entriesAccumulate()
{
    generateFrom(QStringLiteral("がっこう"));
    generateFrom(QStringLiteral("きんえん"));

    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\nきんえん\r\nkinen\r\n\r\n");
    QCOMPARE(pasteFromClipboard(), utf8("きんえん\r\nkinen\r\n"));
}

void TestMainWindow::userTextOnLastLineIsEndedFirst()
{
    generateFrom(QStringLiteral("がっこう"));
    resultMemo->setFocus();
    // Ctrl+End moves the cursor to the empty last line, behind the blank line that closes the
    // first entry. What is typed next leaves that line without a line break.
    QTest::keyClick(resultMemo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(resultMemo, QStringLiteral("memo"));

    generateFrom(QStringLiteral("きって"));

    // The unfinished line memo is ended before the new entry is added. In this case the list ends
    // with one line break after kitte, where an entry added on an empty last line is followed by
    // two.
    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\nmemo\r\nきって\r\nkitte\r\n");
}

void TestMainWindow::busyClipboardIsReportedAndNothingIsAdded()
{
    Platform platform = Platform::system();
    platform.clipboard = std::make_unique<BusyClipboard>();
    // Replaces the form that init opened. The cached pointers still refer to the old form's
    // widgets, so the rest of this test finds its widgets through the new form.
    form = openMainForm(std::move(platform));

    child<QLineEdit>(form.get(), "HiraEdit")->setText(QStringLiteral("がっこう"));
    // Made before the click, because the message box opens while the click is being handled and
    // has to be dealt with from there.
    const MessageBoxCatcher report;
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);

    QVERIFY(report.seen);
    QCOMPARE(report.caption, u"Kanabell");
    QCOMPARE(report.text, u"クリップボード (busy) を開けません");
    // The password and its length are shown even though the copy failed. Only the list entry is
    // held back.
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), u"gakkou");
    QCOMPARE(child<QLineEdit>(form.get(), "KetaEdit")->text(), u"6");
    QCOMPARE(form->resultText(), QString());
}

void TestMainWindow::longPhrasesAreAccepted()
{
    // Past the 32,767 characters a line edit takes by default, and typing still goes in.
    hiraEdit->insert(QStringLiteral("か").repeated(40000));
    // The typed letter comes on top of the 40,000 pasted kana. Each か becomes two letters and the
    // a stays one, so the count below is 2 × 40,000 + 1 = 80,001.
    QTest::keyClick(hiraEdit, Qt::Key_A);
    QCOMPARE(hiraEdit->text().size(), 40001);
    QTest::mouseClick(makeRomajiBtn, Qt::LeftButton);
    QCOMPARE(ketaEdit->text(), u"80001");
}

// A password wider than the field is shown from its first letter.
void TestMainWindow::longPasswordShowsItsBeginning()
{
    generateFrom(QStringLiteral("がっこう").repeated(10));
    QCOMPARE(romajiEdit->text(), QStringLiteral("gakkou").repeated(10));
    // Taken before the cursor is moved, since end() and home() both scroll the field. Passing
    // false to them moves the cursor without selecting, as a selection would change the picture.
    const QImage shown = romajiEdit->grab().toImage();
    romajiEdit->end(false);
    const QImage end = romajiEdit->grab().toImage();
    romajiEdit->home(false);
    const QImage start = romajiEdit->grab().toImage();
    // If the start and the end looked alike, the comparison after this one would prove nothing.
    // Ten times gakkou makes 60 letters, which has to be wider than the field.
    QVERIFY2(start != end, "the password fits the field: nothing to scroll");
    QVERIFY2(shown == start, "the field shows the password's end");
}

// The real program, closed from its menu with the keyboard: no question, status 0.
void TestMainWindow::exitMenuEndsTheProgram()
{
    // Closes the test's own window, because xdotool sends its keys to whichever window has the
    // keyboard.
    form.reset();
    QProcess program;
    program.start(QStringLiteral(KANABELL_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    // An empty result means that no window of the program could be found and given the focus, and
    // the keys would then go elsewhere.
    QVERIFY(!focusProgramWindow(program).isEmpty());
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
    QTest::qWait(300); // as a person would, after the menu has opened
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")});
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 5000);
    // Tells a regular exit from a crash. The exit code below has a meaning only after a regular
    // exit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

namespace {

// An X display number with no server behind it on this machine.
QString deadXDisplay()
{
    // Starts far above the numbers that desktop sessions usually take and tries 61 of them. A
    // display counts as dead when xdpyinfo ends with an error. If all of them answer, the result
    // is empty and the caller has to check for that.
    for (int number = 189; number < 250; ++number) {
        const QString display = u":%1"_s.arg(number);
        if (runProgram(u"xdpyinfo"_s, {u"-display"_s, display}).exitCode != 0)
            return display;
    }
    return {};
}

} // namespace

// Makes ja_JP.EUC-JP in a private folder, found through LOCPATH: no root needed and nothing
// changed on the machine. Gives the folder, or an empty text when it cannot.
QString TestMainWindow::generateLocales()
{
    // Later calls repeat the first result: the folder if the locale was made, an empty text if it
    // was not.
    if (m_localesMade)
        return m_localeError.isEmpty() ? m_locales.path() : QString();
    // Set before the work starts, so a failure is remembered too and not tried again.
    m_localesMade = true;
    const QString localedef = QStandardPaths::findExecutable(u"localedef"_s);
    if (!m_locales.isValid() || localedef.isEmpty()) {
        m_localeError = u"localedef not found (Debian package libc-bin)"_s;
        return {};
    }
    QProcess process;
    // localedef reports warnings through its exit status as well, and a status other than 0 counts
    // as a failure below. The option turns off the warning about character sets that are not
    // compatible with ASCII.
    process.start(localedef, {u"--no-warnings=ascii"_s, u"-i"_s, u"ja_JP"_s, u"-f"_s, u"EUC-JP"_s,
                              m_locales.filePath(u"ja_JP.EUC-JP"_s)});
    // waitForFinished is false both when the program never started and when it needs more than a
    // minute, so either case ends in the error text.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_localeError = u"cannot generate the glibc locale ja_JP.EUC-JP (needs the Debian "
                        u"package locales): "_s +
                        QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return m_locales.path();
}

// The environment column holds the complete environment of the started program, not additions to
// the present one. The second column is the exact error output with its final line break, and the
// third is the character set it is written in.
void TestMainWindow::startWithoutADisplaySaysSo_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QByteArray>("characterSet");

    // Only a path is built here and nothing creates it, so a connection to it has to fail.
    const QString missingSocket = QDir::temp().filePath(u"kanabell-no-such-wayland-socket"_s);
    const QString dead = deadXDisplay();
    QVERIFY(!dead.isEmpty());
    const QString noDisplay =
        u"kanabell: 画面がありません（DISPLAY も WAYLAND_DISPLAY も設定されていません）。"
        u"デスクトップのセッションから起動してください。\n"_s;
    // The message repeats the settings that led to the attempt: QT_QPA_PLATFORM first if it is
    // set, then the display variable, with a space between them.
    const auto unreachable = [](const QString &named) {
        return u"kanabell: 画面に接続できません（%1）。デスクトップのセッションから起動してくださ"
               u"い。\n"_s.arg(named);
    };
    const QByteArray utf8 = "UTF-8";

    QTest::newRow("empty environment") << QStringList() << noDisplay << utf8;
    // Variables that are set but empty are treated like missing ones, so the message is the same
    // as for an empty environment.
    QTest::newRow("display variables set but empty")
        << QStringList{u"DISPLAY="_s, u"WAYLAND_DISPLAY="_s, u"QT_QPA_PLATFORM="_s,
                       u"LANG=ja_JP.UTF-8"_s}
        << noDisplay << utf8;
    QTest::newRow("X display with no server")
        << QStringList{u"DISPLAY="_s + dead} << unreachable(u"DISPLAY="_s + dead) << utf8;
    // XDG_SESSION_TYPE is part of the environment but is not named in the message, as it does not
    // say which display was tried.
    QTest::newRow("Wayland socket missing")
        << QStringList{u"WAYLAND_DISPLAY="_s + missingSocket, u"XDG_SESSION_TYPE=wayland"_s}
        << unreachable(u"WAYLAND_DISPLAY="_s + missingSocket) << utf8;
    QTest::newRow("Wayland forced, socket missing")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"WAYLAND_DISPLAY="_s + missingSocket}
        << unreachable(u"QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="_s + missingSocket) << utf8;
    QTest::newRow("Wayland forced, nothing named")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s} << unreachable(u"QT_QPA_PLATFORM=wayland"_s)
        << utf8;
    QTest::newRow("X11 forced, nothing named")
        << QStringList{u"QT_QPA_PLATFORM=xcb"_s} << unreachable(u"QT_QPA_PLATFORM=xcb"_s) << utf8;
    QTest::newRow("X11 forced, no server")
        << QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + dead}
        << unreachable(u"QT_QPA_PLATFORM=xcb DISPLAY="_s + dead) << utf8;

    // The line is written in the locale's character set, as the C library writes.
    const QString locales = generateLocales();
    // The row is added even when the locale could not be made and the path is empty. The test then
    // skips it with the reason, so the gap shows in the results.
    QTest::newRow("EUC-JP locale, X display with no server")
        << QStringList{u"LANG=ja_JP.EUC-JP"_s, u"LOCPATH="_s + locales, u"DISPLAY="_s + dead}
        << unreachable(u"DISPLAY="_s + dead) << QByteArray("EUC-JP");

    // A platform the toolkit has no plugin for, while the display works.
    const QString display = qEnvironmentVariable("DISPLAY");
    QTest::newRow("unknown platform, display working")
        << QStringList{u"QT_QPA_PLATFORM=bogus"_s, u"DISPLAY="_s + display}
        << u"kanabell: 画面のプラグイン「bogus」がありません（QT_QPA_PLATFORM=bogus）。"
           u"QT_QPA_PLATFORM を外して起動してください。\n"_s
        << utf8;
    // The variable can list several platforms, tried in turn. The unknown one is passed over and
    // xcb then fails to connect, so the message is about the connection and quotes the whole list.
    QTest::newRow("unknown platform, then X11 with no server")
        << QStringList{u"QT_QPA_PLATFORM=bogus;xcb"_s, u"DISPLAY="_s + dead}
        << unreachable(u"QT_QPA_PLATFORM=bogus;xcb DISPLAY="_s + dead) << utf8;
}

// The toolkit would print several lines of its own and abort.
void TestMainWindow::startWithoutADisplaySaysSo()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, said);
    QFETCH(QByteArray, characterSet);
    // Only the rows in another character set need the generated locale. The UTF-8 rows run without
    // it.
    if (characterSet != "UTF-8" && !m_localeError.isEmpty())
        QSKIP(qPrintable(m_localeError));

    QProcess program;
    // Replaces the whole environment, so neither the display nor the language of the test run
    // leaks into the program.
    program.setEnvironment(environment);
    program.start(QStringLiteral(KANABELL_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    // A program that opened a window would go on running, so it would fail here once the ten
    // seconds are over.
    QVERIFY(program.waitForFinished(10000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    const QByteArray written = program.readAllStandardError();
    // UTF-8 output is decoded, so that a failure prints readable text. For another character set
    // the expected text is encoded instead, and the bytes are compared.
    if (characterSet == "UTF-8") {
        QCOMPARE(QString::fromUtf8(written), said);
    } else {
        // Which character sets Qt knows by name beyond its built-in ones depends on how it was
        // built, so the encoder is checked before it is used.
        QStringEncoder encoder(characterSet.constData());
        QVERIFY(encoder.isValid());
        const QByteArray expected = encoder.encode(said);
        QCOMPARE(written, expected);
    }
}

namespace {

// The real program in a folder of its own, its window shown and given the keyboard.
struct RunningProgram {
    // Members are destroyed in reverse order. The process goes first, and QProcess kills a program
    // that is still running, so the folder is removed only after nothing can write to it.
    QTemporaryDir folder;
    QProcess process;
    QString window;
};

void startProgram(RunningProgram &program)
{
    QVERIFY(program.folder.isValid());
    // The program saves into its working directory, so whatever it writes ends up in the folder
    // that the test inspects afterwards.
    program.process.setWorkingDirectory(program.folder.path());
    program.process.setProcessEnvironment(desktopSessionEnvironment());
    program.process.start(QStringLiteral(KANABELL_BINARY), QStringList());
    QVERIFY(program.process.waitForStarted());
    program.window = focusProgramWindow(program.process);
    QVERIFY(!program.window.isEmpty());
}

void endsNormally(QProcess &process)
{
    // A signal that is not handled would kill the program, and QProcess would report a crash. A
    // normal exit with code 0 shows that the program received the signal and quit by itself.
    QVERIFY2(process.waitForFinished(10000), "the program runs on after the signal");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

} // namespace

void TestMainWindow::stopSignalsQuitAsUsual_data()
{
    QTest::addColumn<int>("signal");
    // The signal constants are cast to int to match the column's type, which QFETCH has to find
    // exactly.
    QTest::newRow("SIGTERM (logout)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
}

// The signal comes right behind a click on 「保存」: during the save or after it, the list is
// saved whole or not at all, and the save's temporary file never stays behind.
void TestMainWindow::stopSignalsQuitAsUsual()
{
    QFETCH(int, signal);
    RunningProgram program;
    startProgram(program);

    // The window's height includes the menu bar above the fixed client area.
    const QByteArray geometry =
        runProgram(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, program.window}).output;
    int height = 0;
    // With --shell, xdotool prints one NAME=value pair on each line. The 7 skipped characters are
    // the length of HEIGHT= itself.
    for (const QByteArray &line : geometry.split('\n')) {
        if (line.startsWith("HEIGHT="))
            height = line.mid(7).toInt();
    }
    // The client area alone is 484 high, so a greater height shows that the menu bar is included.
    // A missing HEIGHT line leaves 0 and fails here too.
    QVERIFY(height > 484);
    // SaveBtn lies at 24, 451 and measures 75 by 25, so half its size is added to find the middle.
    // For a window 508 high, the menu bar takes 508 - 484 = 24, and the click goes to 61, 487.
    const QPoint saveBtnCentre(24 + 37, height - 484 + 451 + 12);
    runProgram(u"xdotool"_s,
               {u"mousemove"_s, u"--window"_s, program.window, QString::number(saveBtnCentre.x()),
                QString::number(saveBtnCentre.y()), u"click"_s, u"1"_s});
    // There is deliberately no wait after the click, so the signal may reach the program before,
    // during or after the save. The result 0 only says that the signal was sent.
    QCOMPARE(::kill(pid_t(program.process.processId()), signal), 0);
    endsNormally(program.process);

    // The saved list, named after the moment (in this locale's own form), and nothing else.
    const QStringList left = QDir(program.folder.path()).entryList(QDir::Files | QDir::Hidden);
    // No file at all is a valid result, because the signal may overtake the click.
    QVERIFY2(left.size() <= 1, qPrintable(left.join(u' ')));
    for (const QString &name : left)
        QVERIFY2(name.endsWith(u".txt"), qPrintable(name));
}

// A modal window runs an event loop of its own; the signal ends the program from there too.
void TestMainWindow::stopSignalEndsAModalWindowToo()
{
    RunningProgram program;
    startProgram(program);
    // The title is matched as an anchored pattern, so a window whose title merely contains the
    // word does not count.
    const auto helpShown = [&program] {
        return !programWindowNamed(program.process, u"^ヘルプ$"_s).isEmpty();
    };
    // The help window, from the Help menu by its access keys; the keys again if they were lost.
    bool shown = false;
    for (int tries = 0; tries < 4 && !shown; ++tries) {
        // Opens the menu and picks its entry in one call. The loop stops as soon as the window is
        // found, and each of the four tries waits up to three seconds for it.
        runProgram(u"xdotool"_s, {u"key"_s, u"alt+h"_s, u"s"_s});
        shown = QTest::qWaitFor(helpShown, 3000);
    }
    QVERIFY2(shown, "the help window did not open");
    // Sent only once the help window is known to be open, so the signal reaches the program while
    // the inner event loop is running.
    QCOMPARE(::kill(pid_t(program.process.processId()), SIGTERM), 0);
    endsNormally(program.process);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
