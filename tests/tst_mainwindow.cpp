/*
 * Checks the main window's start state, layout, fonts, accessible names and tab order, then the
 * path from a hiragana phrase to the romaji field, the count, the result box and the clipboard.
 * Every test function, and every row of a data-driven one, gets a fresh window from init() and
 * loses it in cleanup(), so no text carries over between them. The clipboard is read back through
 * a separate program, which shows what others would paste. The last test leaves the in-process
 * window aside and drives the real binary with keys.
 */
#include "Main.h"
#include "platform/Fonts.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace WindowTest;

namespace {

// Keeps the literal's bytes as they are, for comparison with the raw bytes that xclip prints.
QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

} // namespace

// The slots run in the order they are declared. A slot named with _data supplies the rows for the
// slot of the same name without it.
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
    void exitMenuEndsTheProgram();

private:
    void generateFrom(const QString &hiragana);

    // Owns the window. The pointers below lead to widgets inside it, so they dangle as soon as it
    // is reset or replaced, until init() sets them again.
    std::unique_ptr<TMainForm> form;
    QLineEdit *hiraEdit = nullptr;
    QLineEdit *romajiEdit = nullptr;
    QLineEdit *ketaEdit = nullptr;
    QPlainTextEdit *resultMemo = nullptr;
    QPushButton *makeRomajiBtn = nullptr;
};

void TestMainWindow::initTestCase()
{
    // Checked before any window is made, because on another platform typing through X would end
    // the whole run with qFatal instead of failing with a clear message.
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    // Has to come before init() builds the first window, so that its fonts are resolved with the
    // substitutions in place.
    installFontSubstitutions();
}

void TestMainWindow::init()
{
    form = openMainForm();
    // child() ends the run when a name is missing, so the tests can use these pointers without
    // checking them.
    hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");
    romajiEdit = child<QLineEdit>(form.get(), "RomajiEdit");
    ketaEdit = child<QLineEdit>(form.get(), "KetaEdit");
    resultMemo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    makeRomajiBtn = child<QPushButton>(form.get(), "MakeRomajiBtn");
}

void TestMainWindow::cleanup()
{
    // Does nothing when a test has already reset the window, as exitMenuEndsTheProgram() does.
    form.reset();
}

// Sets the text directly, replacing what was there, and sends the click straight to the button.
// The click is handled before mouseClick() returns, so results can be compared at once.
void TestMainWindow::generateFrom(const QString &hiragana)
{
    hiraEdit->setText(hiragana);
    QTest::mouseClick(makeRomajiBtn, Qt::LeftButton);
}

void TestMainWindow::startState()
{
    QCOMPARE(form->objectName(), u"MainForm");
    QCOMPARE(form->windowTitle(), u"Kanabell");
    // The focus settles through window events, so it is polled for instead of compared once.
    QTRY_COMPARE(QApplication::focusWidget(), hiraEdit);
    QCOMPARE(hiraEdit->text(), QString());
    QCOMPARE(romajiEdit->text(), QString());
    QCOMPARE(ketaEdit->text(), u"8");
    QVERIFY(ketaEdit->isReadOnly());
    QCOMPARE(resultMemo->toPlainText(), QString());
    QCOMPARE(resultMemo->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The menu, with its access keys.
    const QList<QAction *> menus = form->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    // The & marks the access key. exitMenuEndsTheProgram() relies on F for this menu and X for its
    // item.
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

    auto row = [](const char *name, const char *parent, QRect geometry, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry
                            << QString::fromUtf8(text);
    };
    // Positions are relative to the named parent: HiraEdit at 42,49 inside GroupBox3, itself at
    // 24,10, lies at 66,59 in the central widget.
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
    row("ClearBtn", "centralwidget", {526, 449, 75, 27}, "クリア");
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // Searched by the row's name in the whole window; the check of the parent's name after it ties
    // the widget to its place.
    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    // Holds only if all its parents are shown too, so it also covers the group box around a field.
    QVERIFY(widget->isVisible());
    // Each kind of widget keeps its text under a different call. A kind not listed leaves this
    // empty and passes only where the row expects no text.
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
    QTest::addColumn<QString>("installedFamily");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");

    // A default QColor is invalid, which marks the rows whose colours are not checked.
    const QColor none;
    auto row = [](const char *name, int size, const char *family, QColor text, QColor base) {
        QTest::newRow(name) << QString::fromLatin1(name) << size << QString::fromLatin1(family)
                            << text << base;
    };
    // The size is in pixels, not points, so the expected value does not depend on the screen's
    // resolution.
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
    QFETCH(QString, installedFamily);
    QFETCH(QColor, text);
    QFETCH(QColor, background);

    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    // The size is read from the font asked for, the family below from the font really found; only
    // the latter shows whether a substitution worked.
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(QFontInfo(widget->font()).family(), installedFamily);
    // An invalid text colour skips the background as well, so a row has to give both or neither.
    if (text.isValid()) {
        QCOMPARE(widget->palette().color(QPalette::Text), text);
        QCOMPARE(widget->palette().color(QPalette::Base), background);
    }
}

void TestMainWindow::screenReadersHearTheLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");

    // The fields are expected under the wording of their visible labels without the " ：" at the
    // end, the buttons under their own text.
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
    // Asks Qt for the object it would offer to a screen reader, without going over the
    // accessibility bus.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), spoken);
}

void TestMainWindow::windowIsFixedAndCentred()
{
    QCOMPARE(form->centralWidget()->size(), QSize(631, 484));
    // Equal bounds are what make the window fixed; the resize further down shows that they hold.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    // Only the width is compared with the central widget's, as the menu bar adds to the window's
    // height.
    QCOMPARE(form->size().width(), 631);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QSize before = form->size();
    // Asks for 100 pixels more each way; the maximum size has to cut it back to the old size.
    form->resize(before + QSize(100, 100));
    QCOMPARE(form->size(), before);

    const QPoint screenCentre = form->screen()->availableGeometry().center();
    // The centre of a rectangle is rounded to whole pixels, so up to two pixels of difference,
    // both directions added, still count as centred.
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
    QTRY_COMPARE(QApplication::focusWidget(), hiraEdit);
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each press goes to the widget that has the focus at that moment, so a stop that kept Tab
        // for itself would appear twice in a row in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    QCOMPARE(resultMemo->toPlainText(), QString()); // Tab moved on, it inserted nothing
}

void TestMainWindow::enterInHiraganaFieldDoesNotGenerate()
{
    hiraEdit->setText(QStringLiteral("がっこう"));
    // Key_Return is the main key and Key_Enter the one on the number pad; Qt treats them as
    // different keys, so both are tried.
    QTest::keyClick(hiraEdit, Qt::Key_Return);
    QTest::keyClick(hiraEdit, Qt::Key_Enter);
    QCOMPARE(romajiEdit->text(), QString());
    QCOMPARE(resultMemo->toPlainText(), QString());
}

void TestMainWindow::typedHiraganaBecomesPassword()
{
    QTRY_COMPARE(QApplication::focusWidget(), hiraEdit);
    // Takes the overload for line edits, which returns only when the whole text has arrived or its
    // wait has run out. Unlike generateFrom(), this sends real key presses through the X server.
    QVERIFY(typeThroughX(hiraEdit, QStringLiteral("がっこう")));
    QCOMPARE(hiraEdit->text(), u"がっこう");

    QTest::mouseClick(makeRomajiBtn, Qt::LeftButton);

    QCOMPARE(romajiEdit->text(), u"gakkou");
    // The count is that of the romaji, not of the hiragana: gakkou has 6 letters, がっこう 4.
    QCOMPARE(ketaEdit->text(), u"6");
    QCOMPARE(pasteFromClipboard(), utf8("がっこう\r\ngakkou\r\n"));
    // The result box gets one line break more than the clipboard, which leaves a blank line after
    // each entry.
    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\n");
}

void TestMainWindow::generate_data()
{
    QTest::addColumn<QString>("hiragana");
    QTest::addColumn<QString>("romaji");
    QTest::addColumn<QString>("count");

    // The small っ doubles the consonant that follows, and ちゃ makes one syllable: ma, c, cha is
    // maccha, 6 letters.
    QTest::newRow("sokuon and youon") << u"まっちゃ"_s << u"maccha"_s << u"6"_s;
    // A space is a phrase like any other; only a truly empty field is treated differently, see
    // emptyFieldOnlyClearsRomaji().
    QTest::newRow("single space") << u" "_s << u" "_s << u"1"_s;
    QTest::newRow("katakana passes through") << u"カタカナ"_s << u"カタカナ"_s << u"4"_s;
    QTest::newRow("two-digit count") << u"しんかんせんのえき"_s << u"shinkansennoeki"_s << u"15"_s;
    // The emoji lies outside the 16-bit range and takes two units, so with the a before it the
    // count is 3, not 2.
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
    // Phrase and romaji, each ended by CR LF, are the clipboard's content; the result box adds one
    // more CR LF.
    const QString entry = hiragana + u"\r\n" + romaji + u"\r\n";
    QCOMPARE(pasteFromClipboard(), entry.toUtf8());
    QCOMPARE(form->resultText(), entry + u"\r\n");
}

void TestMainWindow::emptyFieldOnlyClearsRomaji()
{
    generateFrom(QStringLiteral("かな"));
    // Replaces what the first run put on the clipboard, so that any write by the second run would
    // show.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));

    generateFrom(QString());

    QCOMPARE(romajiEdit->text(), QString());
    // Still the count of kana from the first run: the empty run clears the romaji but leaves the
    // count, the result box and the clipboard alone.
    QCOMPARE(ketaEdit->text(), u"4");
    QCOMPARE(form->resultText(), u"かな\r\nkana\r\n\r\n");
    QCOMPARE(pasteFromClipboard(), utf8("earlier"));
}

void TestMainWindow::entriesAccumulate()
{
    generateFrom(QStringLiteral("がっこう"));
    generateFrom(QStringLiteral("きんえん"));

    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\nきんえん\r\nkinen\r\n\r\n");
    // The clipboard holds the latest entry only, while the result box keeps both.
    QCOMPARE(pasteFromClipboard(), utf8("きんえん\r\nkinen\r\n"));
}

void TestMainWindow::userTextOnLastLineIsEndedFirst()
{
    generateFrom(QStringLiteral("がっこう"));
    resultMemo->setFocus();
    // Ctrl+End moves to the very end of the text, past the blank line, so memo lands on a last
    // line without a line break.
    QTest::keyClick(resultMemo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(resultMemo, QStringLiteral("memo"));

    generateFrom(QStringLiteral("きって"));

    // The open line memo gets its line break before the new entry, and the entry then ends without
    // the usual blank line after it.
    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\nmemo\r\nきって\r\nkitte\r\n");
}

void TestMainWindow::busyClipboardIsReportedAndNothingIsAdded()
{
    Platform platform = Platform::system();
    platform.clipboard = std::make_unique<BusyClipboard>();
    // This destroys the window that init() opened, so hiraEdit and the other members are invalid
    // from here on and the widgets are looked up afresh.
    form = openMainForm(std::move(platform));

    child<QLineEdit>(form.get(), "HiraEdit")->setText(QStringLiteral("がっこう"));
    // Armed after the window is open, because opening it turns the event loop and would use up the
    // catcher's single look.
    const MessageBoxCatcher report;
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);

    QVERIFY(report.seen);
    QCOMPARE(report.caption, u"Kanabell");
    QCOMPARE(report.text, u"クリップボード (busy) を開けません");
    // The romaji and its count are in place although the clipboard failed; only the result box
    // stays without an entry.
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), u"gakkou");
    QCOMPARE(child<QLineEdit>(form.get(), "KetaEdit")->text(), u"6");
    QCOMPARE(form->resultText(), QString());
}

void TestMainWindow::longPhrasesAreAccepted()
{
    // Past the 32,767 characters a line edit takes by default, and typing still goes in.
    hiraEdit->insert(QStringLiteral("か").repeated(40000));
    QTest::keyClick(hiraEdit, Qt::Key_A);
    // The 40000 characters inserted plus the one typed; a limit reached on the way would make the
    // number smaller.
    QCOMPARE(hiraEdit->text().size(), 40001);
    QTest::mouseClick(makeRomajiBtn, Qt::LeftButton);
    // Each か becomes ka, so 40000 of them give 80000 letters, and the typed a passes through as
    // one more.
    QCOMPARE(ketaEdit->text(), u"80001");
}

// The real program, closed from its menu with the keyboard: no question, status 0.
void TestMainWindow::exitMenuEndsTheProgram()
{
    // Closes this process's own window first, so that it is not on screen beside the program's.
    // The member pointers are not to be used after this.
    form.reset();
    QProcess program;
    program.start(QStringLiteral(KANABELL_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    // Waits for the program's window and gives it the keyboard; without that the keys below would
    // go elsewhere.
    QVERIFY(!focusProgramWindow(program).isEmpty());
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
    QTest::qWait(300); // as a person would, after the menu has opened
    // With the menu open the access key alone is enough, so x is sent without Alt.
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")});
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 5000);
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// Supplies main() with an application object, which the widgets need before the first one is made.
// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
