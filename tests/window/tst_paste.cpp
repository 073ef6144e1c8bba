// Text that reaches the hiragana field with line breaks in it, by every way text enters a field:
// the field is a single-line edit, so it takes such text up to its first break. The clipboard
// most often holds a copied entry (the phrase, a line break, the password and another break).

#include "Main.h"
#include "startup/Fonts.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace WindowTest;

namespace {

const QByteArray copiedEntry = QByteArrayLiteral("かな\r\nkana\r\n");

enum class Way { ControlV, ShiftInsert, ContextMenu, MiddleClick, Drop, InputMethod };

// Another window to drag text from: a drag starts as soon as the pressed pointer moves.
class DragSource final : public QLabel {
public:
    DragSource()
        : QLabel(u"かな kana"_s)
    {}

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setText(QString::fromUtf8(copiedEntry));
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
};

// The pointer pressed over one point, moved in steps to another and released there.
void dragThroughX(QPoint from, QPoint to)
{
    QStringList arguments{u"mousemove"_s, QString::number(from.x()), QString::number(from.y()),
                          u"mousedown"_s, u"1"_s};
    for (const QPoint &step : {from + QPoint(12, 12), to - QPoint(4, 0), to}) {
        arguments << u"mousemove"_s << QString::number(step.x()) << QString::number(step.y())
                  << u"sleep"_s << u"0.1"_s;
    }
    arguments << u"mouseup"_s << u"1"_s;
    runProgram(u"xdotool"_s, arguments);
}

} // namespace

class TestPaste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void takesTheFirstLine_data();
    void takesTheFirstLine();
    void generatesFromTheFirstLine();

private:
    QLineEdit *field() const { return child<QLineEdit>(form.get(), "HiraEdit"); }
    void putIn(Way way);
    void pasteFromContextMenu();

    QTemporaryFile entryFile;
    std::unique_ptr<TMainForm> form;
};

void TestPaste::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    installFontSubstitutions();
    QVERIFY(entryFile.open());
    entryFile.write(copiedEntry);
    entryFile.flush();
}

void TestPaste::init()
{
    form = openMainForm();
}

void TestPaste::cleanup()
{
    form.reset();
}

void TestPaste::takesTheFirstLine_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // Keys and the context menu put the text at the caret, between あ and い.
    QTest::newRow("Ctrl+V") << Way::ControlV << u"あかない"_s << u"い"_s;
    QTest::newRow("Shift+Insert") << Way::ShiftInsert << u"あかない"_s << u"い"_s;
    QTest::newRow("context menu") << Way::ContextMenu << u"あかない"_s << u"い"_s;
    // These put it where the pointer is, into an empty field here.
    QTest::newRow("middle click") << Way::MiddleClick << u"かな"_s << QString();
    QTest::newRow("drag and drop") << Way::Drop << u"かな"_s << QString();
    QTest::newRow("input method") << Way::InputMethod << u"あかない"_s << u"い"_s;
}

void TestPaste::takesTheFirstLine()
{
    QFETCH(Way, way);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const bool intoEmptyField = after.isEmpty();
    if (!intoEmptyField) {
        QVERIFY(typeThroughX(field(), u"あい"_s));
        field()->setCursorPosition(1);
    }
    putIn(way);

    QTRY_COMPARE(field()->text(), before);
    QCOMPARE(field()->cursorPosition(), before.size() - after.size());
}

// The password is made from the phrase alone, and its length counts the phrase's letters.
void TestPaste::generatesFromTheFirstLine()
{
    putIn(Way::ControlV);
    QTRY_COMPARE(field()->text(), u"かな"_s);
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), u"kana"_s);
    QCOMPARE(child<QLineEdit>(form.get(), "KetaEdit")->text(), u"4"_s);
    QCOMPARE(pasteFromClipboard(), QByteArrayLiteral("かな\r\nkana\r\n"));
}

void TestPaste::putIn(Way way)
{
    field()->setFocus();
    switch (way) {
    case Way::ControlV:
    case Way::ShiftInsert:
        offerThroughClipboard(entryFile.fileName());
        runProgram(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s,
                                  way == Way::ControlV ? u"ctrl+v"_s : u"shift+Insert"_s});
        break;
    case Way::ContextMenu:
        offerThroughClipboard(entryFile.fileName());
        pasteFromContextMenu();
        break;
    case Way::MiddleClick:
        offerThroughClipboard(entryFile.fileName(), u"primary"_s);
        clickThroughX(field(), field()->rect().center(), 2);
        break;
    case Way::Drop: {
        DragSource source;
        source.move(form->frameGeometry().bottomLeft() + QPoint(0, 20));
        source.show();
        QVERIFY(QTest::qWaitForWindowExposed(&source));
        dragThroughX(source.mapToGlobal(source.rect().center()),
                     field()->mapToGlobal(field()->rect().center()));
        QTRY_VERIFY(!field()->text().isEmpty());
        break;
    }
    case Way::InputMethod: {
        // What an input method commits reaches the field as this event.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(copiedEntry));
        QCoreApplication::sendEvent(field(), &commit);
        break;
    }
    }
}

// The field's own menu, opened with the right button; its Paste entry chosen with the left.
void TestPaste::pasteFromContextMenu()
{
    QString missing;
    // The menu runs a loop of its own until an entry is chosen, so the choice is scheduled.
    auto *chooser = new QTimer(this);
    connect(chooser, &QTimer::timeout, this, [chooser, &missing] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        chooser->stop();
        chooser->deleteLater();
        // Known by its shortcut, which the menu shows after a tab in every language.
        const QString shortcut =
            QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text().endsWith(u'\t' + shortcut))
                paste = action;
        }
        if (!paste) {
            missing = u"the field's menu has no Paste entry"_s;
            menu->close();
            return;
        }
        clickThroughX(menu, menu->actionGeometry(paste).center(), 1);
    });
    chooser->start(20);
    clickThroughX(field(), field()->rect().center(), 3);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
