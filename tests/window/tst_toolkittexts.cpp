#include "Main.h"
#include "startup/Fonts.h"
#include "startup/ToolkitTranslations.h"
#include "widgets/ErrorReport.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

using namespace WindowTest;

namespace {

// Whether a text holds kana or kanji: the toolkit's English texts hold neither.
bool readsJapanese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
               (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
    });
}

// Opens a widget's context menu with the real right button at a point of it, and gives the
// menu's items as shown (their shortcuts after a tab included) once it has closed it. Empty
// when no menu opened.
QStringList contextMenuItems(QWidget *widget, QPoint point)
{
    QStringList items;
    bool seen = false;
    // The menu may run a loop of its own: look for it from inside that loop.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                items << action->text();
        }
        seen = true;
        watch.stop();
        menu->close();
    });
    watch.start();
    clickThroughX(widget, point, 3);
    const bool opened = QTest::qWaitFor([&] { return seen; }, 10000);
    watch.stop();
    return opened ? items : QStringList();
}

// The buttons of the next message box that opens, read and closed.
class MessageBoxButtonReader : public QObject {
public:
    MessageBoxButtonReader()
    {
        m_watch.setInterval(20);
        connect(&m_watch, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            for (const QAbstractButton *button : box->buttons())
                buttons << button->text();
            seen = true;
            m_watch.stop();
            box->accept();
        });
        m_watch.start();
    }
    bool seen = false;
    QStringList buttons;

private:
    QTimer m_watch;
};

} // namespace

// The toolkit's own texts, shown by the window's fields, box and message boxes, read in
// Japanese like the window's, whatever the locale the tests run in.
class TestToolkitTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void contextMenusReadJapanese_data();
    void contextMenusReadJapanese();
    void messageBoxButtons_data();
    void messageBoxButtons();

private:
    std::unique_ptr<TMainForm> form;
};

void TestToolkitTexts::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    installFontSubstitutions();
    QVERIFY2(installToolkitTranslations(*QCoreApplication::instance()),
             qPrintable(u"no qtbase_ja.qm in %1 (Debian package qt6-translations-l10n)"_s.arg(
                 toolkitTranslationsFolder())));
}

void TestToolkitTexts::init()
{
    form = openMainForm();
}

void TestToolkitTexts::cleanup()
{
    form.reset();
}

void TestToolkitTexts::contextMenusReadJapanese_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("part");

    QTest::newRow("HiraEdit") << u"HiraEdit"_s << QString();
    QTest::newRow("RomajiEdit") << u"RomajiEdit"_s << QString();
    QTest::newRow("KetaEdit") << u"KetaEdit"_s << QString();
    QTest::newRow("ResultMemo") << u"ResultMemo"_s << u"text"_s;
    QTest::newRow("ResultMemo's vertical scroll bar") << u"ResultMemo"_s << u"vertical"_s;
    QTest::newRow("ResultMemo's horizontal scroll bar") << u"ResultMemo"_s << u"horizontal"_s;
}

void TestToolkitTexts::contextMenusReadJapanese()
{
    QFETCH(QString, name);
    QFETCH(QString, part);

    QWidget *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget)) {
        if (part == u"text")
            widget = box->viewport();
        else if (part == u"vertical")
            widget = box->verticalScrollBar();
        else
            widget = box->horizontalScrollBar();
    }
    QVERIFY(widget->isVisible());

    const QStringList items = contextMenuItems(widget, widget->rect().center());
    QVERIFY2(!items.isEmpty(), "no context menu opened");
    for (const QString &item : items) {
        // "コピー(&C)\tCtrl+C": the shortcut's key names are the same in every language.
        const QString label = item.section(u'\t', 0, 0);
        QVERIFY2(readsJapanese(label), qPrintable(u"in English: "_s + label));
    }
}

void TestToolkitTexts::messageBoxButtons_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("version message") << u"AboutMenu"_s;
    QTest::newRow("error report") << u"ErrorReport"_s;
}

// Japanese message boxes say OK on their button, as the toolkit's translation has it.
void TestToolkitTexts::messageBoxButtons()
{
    QFETCH(QString, kind);

    MessageBoxButtonReader reader;
    if (kind == u"AboutMenu")
        form->findChild<QAction *>(u"AboutMenu"_s)->trigger();
    else
        showErrorReport(form.get(), u"クリップボード (busy) を開けません"_s);
    QTRY_VERIFY_WITH_TIMEOUT(reader.seen, 10000);
    QCOMPARE(reader.buttons, QStringList{u"OK"_s});
}

QTEST_MAIN(TestToolkitTexts)
#include "tst_toolkittexts.moc"
