#include "Main.h"
#include "startup/Fonts.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace WindowTest;

namespace {

const QByteArray earlier = QByteArrayLiteral("earlier clipboard");

} // namespace

// A click takes a password from the window without selecting text first.
class TestCopyOnClick : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void romajiClickCopiesTheWholePassword();
    void romajiClickOnEmptyFieldCopiesEmptyText();
    void romajiDragOutOfTheFieldIsNoClick();
    void romajiClickWithBusyClipboardLeavesFieldEditable();
    void romajiFieldTakesNoPasteNorDrop_data();
    void romajiFieldTakesNoPasteNorDrop();
    void copiedTextIsMarkedSecretAndPastes();
    void memoPressCopiesTheCaretLine_data();
    void memoPressCopiesTheCaretLine();
    void middleClickLeavesTheListAsItIs_data();
    void middleClickLeavesTheListAsItIs();
    void doubleClickCopiesOnBothPresses_data();
    void doubleClickCopiesOnBothPresses();
    void toolkitCopiesAreMarkedSecret_data();
    void toolkitCopiesAreMarkedSecret();

private:
    void generate(const QString &hiragana);
    QPoint pointOnLine(int line) const;

    std::unique_ptr<TMainForm> form;
    QLineEdit *hiraEdit = nullptr;
    QLineEdit *romajiEdit = nullptr;
    QPlainTextEdit *resultMemo = nullptr;
};

void TestCopyOnClick::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    installFontSubstitutions();
}

void TestCopyOnClick::init()
{
    form = openMainForm();
    hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");
    romajiEdit = child<QLineEdit>(form.get(), "RomajiEdit");
    resultMemo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    QGuiApplication::clipboard()->setText(QString::fromLatin1(earlier));
}

void TestCopyOnClick::cleanup()
{
    form.reset();
}

void TestCopyOnClick::generate(const QString &hiragana)
{
    hiraEdit->setText(hiragana);
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
}

// A point inside the given line of the confirmation box, in its viewport's coordinates.
QPoint TestCopyOnClick::pointOnLine(int line) const
{
    const QTextBlock block = resultMemo->document()->findBlockByNumber(line);
    return resultMemo->cursorRect(QTextCursor(block)).center() + QPoint(4, 0);
}

void TestCopyOnClick::romajiClickCopiesTheWholePassword()
{
    generate(QStringLiteral("きんえん"));
    QCOMPARE(romajiEdit->text(), u"kinen");
    romajiEdit->setSelection(0, 2);

    QTest::mouseClick(romajiEdit, Qt::LeftButton, {}, QPoint(10, 10));

    QCOMPARE(pasteFromClipboard(), QByteArrayLiteral("kinen"));
    // From now on the field only shows the password.
    QVERIFY(romajiEdit->isReadOnly());
    romajiEdit->setFocus();
    QTest::keyClick(romajiEdit, Qt::Key_X);
    QTest::keyClick(romajiEdit, Qt::Key_Backspace);
    QTest::keyClick(romajiEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(romajiEdit->text(), u"kinen");
}

void TestCopyOnClick::romajiClickOnEmptyFieldCopiesEmptyText()
{
    QTest::mouseClick(romajiEdit, Qt::LeftButton);
    QCOMPARE(pasteFromClipboard(), QByteArray());
    QVERIFY(romajiEdit->isReadOnly());
}

void TestCopyOnClick::romajiDragOutOfTheFieldIsNoClick()
{
    generate(QStringLiteral("かな"));
    QGuiApplication::clipboard()->setText(QString::fromLatin1(earlier));

    QTest::mousePress(romajiEdit, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(romajiEdit, Qt::LeftButton, {}, QPoint(10, romajiEdit->height() + 40));

    QCOMPARE(pasteFromClipboard(), earlier);
    QVERIFY(!romajiEdit->isReadOnly());
}

void TestCopyOnClick::romajiClickWithBusyClipboardLeavesFieldEditable()
{
    Platform platform = Platform::system();
    platform.clipboard = std::make_unique<BusyClipboard>();
    form = openMainForm(std::move(platform));
    auto *field = child<QLineEdit>(form.get(), "RomajiEdit");

    const MessageBoxCatcher report;
    QTest::mouseClick(field, Qt::LeftButton);

    QVERIFY(report.seen);
    QCOMPARE(report.text, u"クリップボード (busy) を開けません");
    QVERIFY(!field->isReadOnly());
    QCOMPARE(pasteFromClipboard(), earlier);
}

void TestCopyOnClick::romajiFieldTakesNoPasteNorDrop_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("afterFirstClick"); // the field is read-only from its first click

    for (const bool after : {false, true}) {
        const char *when = after ? "after the first click" : "before the first click";
        for (const char *way : {"middle click", "ctrl+v", "shift+Insert", "drop", "menu"})
            QTest::addRow("%s, %s", way, when) << QString::fromLatin1(way) << after;
    }
}

// Another program's text must not slip into the password: the next click would copy it as the
// password, while the count and the list still show the generated one.
void TestCopyOnClick::romajiFieldTakesNoPasteNorDrop()
{
    QFETCH(QString, way);
    QFETCH(bool, afterFirstClick);

    generate(QStringLiteral("がっこう"));
    if (afterFirstClick) {
        QTest::mouseClick(romajiEdit, Qt::LeftButton);
        QVERIFY(romajiEdit->isReadOnly());
    }
    const QString list = form->resultText();
    QTemporaryFile foreign;
    QVERIFY(foreign.open());
    foreign.write("INJECTED");
    foreign.flush();
    offerThroughClipboard(foreign.fileName(), QStringLiteral("primary"));
    offerThroughClipboard(foreign.fileName(), QStringLiteral("clipboard"));
    const auto release = qScopeGuard([] { // taking the selections away ends xclip
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    });

    if (way == u"middle click") {
        clickThroughX(romajiEdit, romajiEdit->rect().center(), 2);
        QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    } else if (way == u"drop") {
        // The list's romaji line, selected and dragged onto the field with the real pointer.
        QTextCursor line(resultMemo->document()->findBlockByNumber(1));
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        resultMemo->setTextCursor(line);
        const QPoint from = resultMemo->viewport()->mapToGlobal(pointOnLine(1));
        const QPoint to = romajiEdit->mapToGlobal(romajiEdit->rect().center());
        const QPoint past = from + QPoint(0, -3 * QApplication::startDragDistance());
        runProgram(u"xdotool"_s,
                   {u"mousemove"_s, QString::number(from.x()), QString::number(from.y()),
                    u"mousedown"_s, u"1"_s, u"mousemove"_s, QString::number(past.x()),
                    QString::number(past.y()), u"mousemove"_s, QString::number(to.x()),
                    QString::number(to.y() + 1), u"mousemove"_s, QString::number(to.x()),
                    QString::number(to.y()), u"mouseup"_s, u"1"_s});
        QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    } else if (way == u"menu") {
        clickThroughX(romajiEdit, romajiEdit->rect().center(), 3);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QStringList offered;
        for (const QAction *action : menu->actions())
            offered << action->text() + u'/' + action->objectName();
        menu->close();
        const QString shown = offered.join(u' ');
        QVERIFY2(shown.contains(u"Copy"_s), qPrintable(shown));
        QVERIFY2(!shown.contains(u"Paste"_s) && !shown.contains(u"paste"_s), qPrintable(shown));
    } else {
        romajiEdit->setFocus();
        QTRY_VERIFY(romajiEdit->hasFocus());
        // The caret at the end (a new password shows its start), nothing selected: the selection
        // that Shift+Home makes shows that the keys before it have been handled.
        romajiEdit->end(false);
        runProgram(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, way, u"shift+Home"_s});
        QTRY_VERIFY(romajiEdit->hasSelectedText());
    }

    QCOMPARE(romajiEdit->text(), u"gakkou");
    QCOMPARE(form->resultText(), list);
    QGuiApplication::clipboard()->clear(QClipboard::Selection); // the drag's selection went there
    QTest::mouseClick(romajiEdit, Qt::LeftButton);
    QCOMPARE(pasteFromClipboard(), QByteArrayLiteral("gakkou"));
}

// Clipboard managers are told to keep the password out of their history; pasting elsewhere
// works as for any text.
void TestCopyOnClick::copiedTextIsMarkedSecretAndPastes()
{
    generate(QStringLiteral("ひみつ"));

    const QByteArray targets = pasteFromClipboard(QStringLiteral("TARGETS"));
    QVERIFY2(targets.contains("x-kde-passwordManagerHint"), targets.constData());
    QVERIFY2(targets.contains("application/x-copyq-hidden"), targets.constData());
    QVERIFY2(targets.contains("UTF8_STRING"), targets.constData());
    // Each clipboard manager honours one marker or another, each with its own value.
    QCOMPARE(pasteFromClipboard(QStringLiteral("x-kde-passwordManagerHint")),
             QByteArrayLiteral("secret"));
    QCOMPARE(pasteFromClipboard(QStringLiteral("application/x-copyq-hidden")),
             QByteArrayLiteral("1"));
    QCOMPARE(pasteFromClipboard(), QByteArrayLiteral("ひみつ\r\nhimitsu\r\n"));
    QCOMPARE(pasteFromClipboard(QStringLiteral("text/plain")),
             QByteArrayLiteral("ひみつ\r\nhimitsu\r\n"));

    QTest::mouseClick(romajiEdit, Qt::LeftButton);
    QCOMPARE(pasteFromClipboard(QStringLiteral("x-kde-passwordManagerHint")),
             QByteArrayLiteral("secret"));

    QTest::mouseClick(resultMemo->viewport(), Qt::LeftButton, {}, pointOnLine(0));
    QCOMPARE(pasteFromClipboard(QStringLiteral("x-kde-passwordManagerHint")),
             QByteArrayLiteral("secret"));
    QCOMPARE(pasteFromClipboard(), QByteArrayLiteral("ひみつ"));
}

void TestCopyOnClick::memoPressCopiesTheCaretLine_data()
{
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("pressedLine"); // -1: below the text
    QTest::addColumn<QString>("copied");

    // Lines: がっこう, gakkou, "", きんえん, kinen, "", and the empty line after the last break.
    const QStringList two{QStringLiteral("がっこう"), QStringLiteral("きんえん")};
    const Qt::KeyboardModifiers none;
    QTest::newRow("left, hiragana line") << two << Qt::LeftButton << none << 3 << u"きんえん"_s;
    QTest::newRow("left, romaji line") << two << Qt::LeftButton << none << 1 << u"gakkou"_s;
    QTest::newRow("left, separator line") << two << Qt::LeftButton << none << 2 << QString();
    QTest::newRow("left, below the text")
        << QStringList{QStringLiteral("がっこう")} << Qt::LeftButton << none << -1 << QString();
    QTest::newRow("ctrl+left") << two << Qt::LeftButton
                               << Qt::KeyboardModifiers(Qt::ControlModifier) << 4 << u"kinen"_s;
    QTest::newRow("alt+left") << two << Qt::LeftButton << Qt::KeyboardModifiers(Qt::AltModifier)
                              << 0 << u"がっこう"_s;
    // The caret starts on line 1: a shift-press extends the selection from there, and the
    // selection's start is what counts.
    QTest::newRow("shift+left extends from the caret")
        << two << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4 << u"gakkou"_s;
    // Other buttons leave the caret where it was.
    QTest::newRow("right") << two << Qt::RightButton << none << 4 << u"gakkou"_s;
    QTest::newRow("middle") << two << Qt::MiddleButton << none << 3 << u"gakkou"_s;
    QTest::newRow("ctrl+shift+right")
        << two << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
        << 0 << u"gakkou"_s;
}

void TestCopyOnClick::memoPressCopiesTheCaretLine()
{
    QFETCH(QStringList, phrases);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, pressedLine);
    QFETCH(QString, copied);

    for (const QString &phrase : phrases)
        generate(phrase);
    resultMemo->setTextCursor(QTextCursor(resultMemo->document()->findBlockByNumber(1)));
    QGuiApplication::clipboard()->setText(QString::fromLatin1(earlier));

    const QPoint point = pressedLine >= 0 ? pointOnLine(pressedLine)
                                          : QPoint(40, resultMemo->viewport()->height() - 8);
    // The right button opens the box's context menu; close it as a person would.
    QTimer::singleShot(0, this, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QTest::mousePress(resultMemo->viewport(), button, modifiers, point);

    QCOMPARE(QString::fromUtf8(pasteFromClipboard()), copied);
    QTest::mouseRelease(resultMemo->viewport(), button, modifiers, point);
}

void TestCopyOnClick::middleClickLeavesTheListAsItIs_data()
{
    QTest::addColumn<QByteArray>("primary"); // held by another program; empty: nobody holds it

    // The toolkit's middle-button paste crashed when nobody held the selection.
    QTest::newRow("nobody holds the selection") << QByteArray();
    QTest::newRow("another program holds the selection")
        << QByteArrayLiteral("よそのテキスト foreign text");
}

// A real middle click through the X server: the press copies the caret's line, and the
// release pastes nothing into the list.
void TestCopyOnClick::middleClickLeavesTheListAsItIs()
{
    QFETCH(QByteArray, primary);

    generate(QStringLiteral("がっこう"));
    generate(QStringLiteral("きんえん"));
    const QString list = form->resultText();
    resultMemo->setTextCursor(QTextCursor(resultMemo->document()->findBlockByNumber(1)));

    QTemporaryFile source;
    if (primary.isEmpty()) {
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        QTRY_COMPARE(pasteFromSelection(), QByteArray());
    } else {
        QVERIFY(source.open());
        source.write(primary);
        source.flush();
        offerThroughClipboard(source.fileName(), QStringLiteral("primary"));
    }

    clickThroughX(resultMemo->viewport(), pointOnLine(3), 2);

    QTRY_COMPARE(pasteFromClipboard(), QByteArrayLiteral("gakkou"));
    // The release has been handled once no button is down any more.
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    QCOMPARE(form->resultText(), list);
    QCOMPARE(pasteFromSelection(), primary);
    // Taking the selection away ends xclip.
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

void TestCopyOnClick::doubleClickCopiesOnBothPresses_data()
{
    QTest::addColumn<int>("button"); // as X numbers them
    QTest::addColumn<QByteArray>("copied");

    QTest::newRow("left") << 1 << QByteArrayLiteral("きんえん");
    QTest::newRow("middle, the caret stays") << 2 << QByteArrayLiteral("gakkou");
}

// The toolkit hands a double click's second press to the box as a double click, not as a
// press: it must copy all the same, even when the first press's copy has been replaced since.
void TestCopyOnClick::doubleClickCopiesOnBothPresses()
{
    QFETCH(int, button);
    QFETCH(QByteArray, copied);

    generate(QStringLiteral("がっこう"));
    generate(QStringLiteral("きんえん"));
    const QString list = form->resultText();
    resultMemo->setTextCursor(QTextCursor(resultMemo->document()->findBlockByNumber(1)));

    // Two clicks on one spot are a double click however long the test takes between them.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(60000);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });

    clickThroughX(resultMemo->viewport(), pointOnLine(3), button);
    QTRY_COMPARE(pasteFromClipboard(), copied);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(earlier));
    QCOMPARE(pasteFromClipboard(), earlier);

    clickThroughX(resultMemo->viewport(), pointOnLine(3), button);
    QTRY_COMPARE(pasteFromClipboard(), copied);
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    QCOMPARE(form->resultText(), list);
}

void TestCopyOnClick::toolkitCopiesAreMarkedSecret_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("copyKey"); // false: selected with the mouse, into PRIMARY
    QTest::addColumn<QByteArray>("copied");

    QTest::newRow("phrase selected") << u"HiraEdit"_s << false << QByteArrayLiteral("ひみつ");
    QTest::newRow("password selected") << u"RomajiEdit"_s << false << QByteArrayLiteral("himitsu");
    QTest::newRow("list line selected") << u"ResultMemo"_s << false << QByteArrayLiteral("ひみつ");
    QTest::newRow("phrase copied") << u"HiraEdit"_s << true << QByteArrayLiteral("ひみつ");
    QTest::newRow("list line copied") << u"ResultMemo"_s << true << QByteArrayLiteral("ひみつ");
}

// What the toolkit copies from the fields and the list by its own means carries the same
// secret mark as Kanabell's own copies, so clipboard managers keep it out of their history.
void TestCopyOnClick::toolkitCopiesAreMarkedSecret()
{
    QFETCH(QString, widget);
    QFETCH(bool, copyKey);
    QFETCH(QByteArray, copied);

    generate(QStringLiteral("ひみつ"));
    QWidget *source = form->findChild<QWidget *>(widget);
    QVERIFY(source);
    QWidget *surface = source == resultMemo ? resultMemo->viewport() : source;
    QGuiApplication::clipboard()->setText(QString::fromLatin1(earlier));
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    QTRY_COMPARE(pasteFromSelection(), QByteArray());

    if (copyKey) {
        if (auto *field = qobject_cast<QLineEdit *>(source)) {
            field->selectAll();
        } else {
            QTextCursor line(resultMemo->document()->firstBlock());
            line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            resultMemo->setTextCursor(line);
        }
        source->setFocus();
        QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(pasteFromClipboard(), copied);
        QCOMPARE(pasteFromClipboard(u"x-kde-passwordManagerHint"_s), QByteArrayLiteral("secret"));
        return;
    }

    // A drag with the real pointer over the first line, from its start to past its end.
    const int y = source == resultMemo ? pointOnLine(0).y() : surface->height() / 2;
    const QPoint from = surface->mapToGlobal(QPoint(2, y));
    const QPoint to = surface->mapToGlobal(QPoint(surface->width() - 4, y));
    runProgram(u"xdotool"_s, {u"mousemove"_s, QString::number(from.x()), QString::number(from.y()),
                              u"mousedown"_s, u"1"_s, u"mousemove"_s, QString::number(to.x()),
                              QString::number(to.y()), u"mouseup"_s, u"1"_s});
    QTRY_COMPARE(pasteFromSelection(), copied);
    QCOMPARE(pasteFromSelection(u"x-kde-passwordManagerHint"_s), QByteArrayLiteral("secret"));
}

QTEST_MAIN(TestCopyOnClick)
#include "tst_copyonclick.moc"
