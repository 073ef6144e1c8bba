/*
 * Opens the Help menu's two entries on a real main form and checks what appears: the help page and
 * the version message. Both are modal, so the call that opens one does not return until it is
 * closed. Code that looks at the open window is therefore queued on a zero timer first and runs
 * from the window's own event loop, which it also has to end. What must outlast the window is
 * copied into captured locals and compared afterwards. A new form is opened before each test and
 * destroyed after it.
 */
#include "Main.h"
#include "startup/Fonts.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

using namespace WindowTest;

namespace {

// The help page, line by line, with its leading spaces.
QStringList expectedHelpLines()
{
    // One indent is eight spaces. The line with the file name continues the line above it, so it
    // takes the indent twice.
    const QString indent(8, u' ');
    return {
        QString(),
        indent + u"Kanabell は、ローマ字のパスワードを作成します。",
        QString(),
        indent + u"ひらがながローマ字に変換され、パスワードとして使用できます。",
        QString(),
        indent + u"簡単な使い方：",
        indent + u"「ひらがな」 に文字を入力して 「パスワードを生成」 をクリックしてください。",
        indent + u"生成されたローマ字が 「確認」 ボックスに出力されます。",
        QString(),
        indent + u"ヒント：",
        indent + u"１．「ローマ字パスワード」 の文字列は、クリックするとコピーされます。",
        indent + u"２．「確認」 ボックスの文字列は、クリックするとコピーされます。",
        indent + u"３．「保存」 ボタンをクリックすると、「確認」 ボックスの全ての文字列が、",
        indent + indent + u"\"251111154403.txt\" のような日付＋時刻のファイル名で保存されます。",
        indent +
            u"４．「クリア」 ボタンをクリックすると、「確認」 ボックスの文字列は削除されます。",
        QString(),
        indent + u"備考：",
        indent + u"NIST の 2024 年更新パスワードガイドラインでは、",
        indent + u"● 長さ: 最低 8 文字、できれば 15 文字以上を推奨",
        indent + u"● 文字種: 大文字・小文字・数字・記号等の混在は不要",
        indent + u"● ランダム性: 意味のない日本語のローマ字フレーズは非常に有効",
        indent + u"など複雑さが廃止され、長さが重視されています。",
        QString(),
        QString(),
    };
}

// Goes block by block, so blank lines and leading spaces stay as separate list items and a failed
// comparison can name the first line that differs. An empty document still has one block and gives
// one empty string.
QStringList linesOf(const QPlainTextEdit *memo)
{
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

} // namespace

// QtTest runs only the private slots as tests. withHelpWindow is declared outside that section, so
// it stays a plain helper.
class TestHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void helpWindowShowsTheNotes();
    void helpWindowIsFreshEachTime();
    void helpWindowBlocksTheMainWindow();
    void versionMessage();

private:
    // Opens the help window from the Help menu with the keyboard, runs `check` while it is
    // shown, then closes it with Escape. Returns the window, for checking what became of it.
    QPointer<QWidget> withHelpWindow(const std::function<void(QWidget *)> &check);

    // The help window has this form as its parent, so the form must live until the window is gone.
    // It is replaced for each test.
    std::unique_ptr<TMainForm> form;
};

void TestHelp::initTestCase()
{
    // A failure here makes QtTest skip the tests, so none of them runs on a platform where input
    // cannot go through an X server.
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    installFontSubstitutions();
}

void TestHelp::init()
{
    form = openMainForm();
}

void TestHelp::cleanup()
{
    form.reset();
}

// The order matters: the timer is queued before any key is sent, because the second key click
// blocks inside the modal window until Escape closes it. The lambda holds references to locals,
// which is sound because the function returns only after the lambda has run.
QPointer<QWidget> TestHelp::withHelpWindow(const std::function<void(QWidget *)> &check)
{
    QPointer<QWidget> shown;
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        // A QPointer turns null when its widget is destroyed, so the caller can tell a destroyed
        // window from one that was merely hidden.
        shown = QApplication::activeModalWidget();
        if (shown) {
            // A failing QCOMPARE or QVERIFY in the callback returns from the callback only. Escape
            // is still sent after it, otherwise the modal loop would never end.
            check(shown);
            QTest::keyClick(shown, Qt::Key_Escape);
        }
        checked = true;
    });
    // Alt+H matches the access key of the Help menu, and S below matches its first item. The
    // second key goes to the popup itself, as that is the widget which handles it.
    QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
    QWidget *menu = QApplication::activePopupWidget();
    // QVERIFY contains a bare return and cannot be used in a function that returns a value, so a
    // failure here ends the whole run.
    if (!menu)
        qFatal("the Help menu did not open");
    QTest::keyClick(menu, Qt::Key_S);
    if (!checked)
        qFatal("the help window did not open");
    return shown;
}

void TestHelp::helpWindowShowsTheNotes()
{
    withHelpWindow([this](QWidget *help) {
        QCOMPARE(help->objectName(), u"HelpForm");
        QCOMPARE(help->windowTitle(), u"ヘルプ");
        QCOMPARE(help->size(), QSize(484, 384));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(help->minimumSize(), help->maximumSize());
        QVERIFY(!(help->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!help->windowIcon().isNull());
        QCOMPARE(help->parentWidget(), form.get());

        auto *panel = child<QFrame>(help, "Panel1");
        auto *memo = child<QPlainTextEdit>(help, "Memo1");
        QCOMPARE(panel->geometry(), QRect(0, 0, 484, 384));
        QCOMPARE(memo->geometry(), QRect(0, 0, 484, 384));
        QCOMPARE(linesOf(memo), expectedHelpLines());
        QCOMPARE(memo->font().pixelSize(), 12);
        // The installed name is looked up first because a font can be listed under a translated
        // name. QFontInfo then gives the face that was really matched, not the one asked for.
        const QString gothic = installedFamilyName(QStringLiteral("IPAPGothic"));
        QVERIFY2(!gothic.isEmpty(), "IPAPGothic is not installed");
        QCOMPARE(QFontInfo(memo->font()).family(), gothic);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);

        // Nothing in it can be focused, selected, scrolled or edited, yet it reads as text.
        QVERIFY(!panel->isEnabled());
        QVERIFY(!memo->isEnabled());
        QVERIFY(!memo->verticalScrollBar()->isVisible());
        QVERIFY(!memo->horizontalScrollBar()->isVisible());
        // A double click would select a word, Ctrl+A the whole text, and X would then replace it.
        // If any of these got through, the selection or the lines checked next would differ.
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(80, 30));
        QTest::keyClick(help, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(help, Qt::Key_X);
        QVERIFY(!memo->textCursor().hasSelection());
        QCOMPARE(linesOf(memo), expectedHelpLines());
        QVERIFY(!memo->hasFocus());
        // Disabled text is normally drawn greyed, so the two colour groups must be given the same
        // text colour.
        QCOMPARE(memo->palette().color(QPalette::Disabled, QPalette::Text),
                 memo->palette().color(QPalette::Active, QPalette::Text));
    });
}

void TestHelp::helpWindowIsFreshEachTime()
{
    QPoint firstCentre;
    const QPointer<QWidget> first = withHelpWindow([&](QWidget *help) {
        // The centre is taken before the move, so it records where the window opened. The second
        // window has to open there again, not at the shifted place.
        firstCentre = help->geometry().center();
        help->move(help->pos() + QPoint(50, 50)); // moved by the user
    });
    QVERIFY(first.isNull()); // destroyed when closed

    QStringList secondLines;
    QPoint secondCentre;
    withHelpWindow([&](QWidget *help) {
        secondLines = linesOf(child<QPlainTextEdit>(help, "Memo1"));
        secondCentre = help->geometry().center();
    });
    QCOMPARE(secondLines, expectedHelpLines());
    QCOMPARE(secondCentre, firstCentre);
    const QPoint screenCentre = form->screen()->availableGeometry().center();
    // Centres are halved in whole pixels, so a difference of about one pixel on each axis is
    // allowed.
    QVERIFY((secondCentre - screenCentre).manhattanLength() <= 2);
}

// A modal window: clicks on the main window do nothing until it is closed.
void TestHelp::helpWindowBlocksTheMainWindow()
{
    child<QLineEdit>(form.get(), "HiraEdit")->setText(QStringLiteral("かな"));
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
    auto *clearBtn = child<QPushButton>(form.get(), "ClearBtn");

    // QTest::mouseClick hands its event to the widget by default, which would not meet the modal
    // block. The click therefore goes through the X server.
    withHelpWindow([&](QWidget *) { clickThroughX(clearBtn); });
    QCOMPARE(form->resultText(), u"かな\r\nkana\r\n\r\n");

    // The same click now empties the list, which shows that the earlier one was blocked and did
    // not simply miss the button.
    clickThroughX(clearBtn); // and once it is closed, they work again
    QCOMPARE(form->resultText(), QString());
}

void TestHelp::versionMessage()
{
    child<QLineEdit>(form.get(), "HiraEdit")->setText(QStringLiteral("かな"));
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);

    QString caption, text;
    int buttons = 0;
    // Starts as true, with no caption and no buttons, so the checks below fail if the message box
    // never appeared.
    bool iconShown = true;
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            buttons = int(box->buttons().size());
            iconShown = !box->iconPixmap().isNull();
            clickThroughX(child<QPushButton>(form.get(), "ClearBtn"));
            // Closing the box is what lets trigger() below return. The click on ClearBtn comes
            // first, while the box is still open, and the last check of the test shows that it had
            // no effect.
            clickThroughX(box->button(QMessageBox::Ok));
        }
    });
    form->findChild<QAction *>(QStringLiteral("AboutMenu"))->trigger();

    QCOMPARE(caption, u"Kanabell");
    QCOMPARE(buttons, 1);
    QVERIFY2(!iconShown, "the plain message box has no icon");
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains(u"Kanabell") && lines[0].contains(u"0.0.1.34"), qPrintable(text));
    QVERIFY2(lines[1].contains(u"25.11.11"), qPrintable(text));
    QCOMPARE(form->resultText(), u"かな\r\nkana\r\n\r\n");
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
