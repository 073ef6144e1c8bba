// The real program beside a clipboard manager that keeps a history of copies
// (with-clipboard-manager.sh): the manager records an ordinary copy, and none of the program's
// copies, while it runs or after it has ended.
#include "WindowTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace WindowTest;

namespace {

const QByteArray hiragana = u"がっこう"_s.toUtf8();
const QByteArray romaji = QByteArrayLiteral("gakkou");

// What the manager shows of its history, through its own client.
QByteArray managerHistory()
{
    return runProgram(qEnvironmentVariable("CLIPBOARD_MANAGER_HISTORY"), {}).output;
}

// Whether a file of the manager's holds the bytes.
bool managerFilesHold(const QByteArray &text)
{
    for (const QString &folder : qEnvironmentVariable("CLIPBOARD_MANAGER_FILES").split(u':')) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                return true;
        }
    }
    return false;
}

bool recorded(const QByteArray &text)
{
    return managerHistory().contains(text) || managerFilesHold(text);
}

// Copies text from another program (xclip) and waits until the manager has recorded it. The
// manager handles changes of the clipboard in their order: once it has this one, it has had
// the copy before it.
bool copyAndWaitForRecord(const QByteArray &text)
{
    QTemporaryFile file;
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        return false;
    offerThroughClipboard(file.fileName());
    return QTest::qWaitFor([&] { return managerHistory().contains(text); }, 20000);
}

// Where the program's widgets lie in its window, taken from a window of the same kind in this
// process: the window has a fixed size and layout.
struct Layout {
    QPoint hiraEdit, makeRomajiBtn, romajiEdit, firstResultLine;
};

Layout programLayout()
{
    const auto form = openMainForm();
    const auto centre = [&](const char *name) {
        auto *widget = form->findChild<QWidget *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget named %s", name);
        return widget->mapTo(form.get(), widget->rect().center());
    };
    auto *memo = form->findChild<QWidget *>(u"ResultMemo"_s);
    Layout layout{centre("HiraEdit"), centre("MakeRomajiBtn"), centre("RomajiEdit"),
                  memo->mapTo(form.get(), QPoint(40, memo->fontMetrics().height() / 2 + 4))};
    return layout;
}

void clickInWindow(const QString &window, QPoint point)
{
    runProgram(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"--window"_s, window,
                              QString::number(point.x()), QString::number(point.y())});
    runProgram(u"xdotool"_s, {u"click"_s, u"1"_s});
}

} // namespace

class TestClipboardManagers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordsAnOrdinaryCopy();
    void recordsNoneOfTheProgramsCopies();
};

void TestClipboardManagers::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CLIPBOARD_MANAGER_HISTORY"),
             "run through with-clipboard-manager.sh");
}

void TestClipboardManagers::recordsAnOrdinaryCopy()
{
    // Without this the other test would pass beside a manager that records nothing.
    QVERIFY2(copyAndWaitForRecord(QByteArrayLiteral("an ordinary copy")),
             managerHistory().constData());
    QVERIFY(managerFilesHold(QByteArrayLiteral("an ordinary copy")) ||
            managerHistory().contains("an ordinary copy"));
}

void TestClipboardManagers::recordsNoneOfTheProgramsCopies()
{
    const Layout layout = programLayout();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.start(qEnvironmentVariable("CLIPBOARD_MANAGER_SESSION"), {u"-platform"_s, u"xcb"_s});
    QVERIFY(program.waitForStarted());
    const QString window = focusProgramWindow(program);
    QVERIFY(!window.isEmpty());
    const auto ended = [&] { return program.state() == QProcess::NotRunning; };
    const auto stop = qScopeGuard([&] {
        if (!ended()) {
            program.kill();
            program.waitForFinished();
        }
    });
    const auto holds = [](const QByteArray &text) {
        return QTest::qWaitFor([&] { return pasteFromClipboard() == text; }, 10000);
    };

    // The entry: a click on パスワードを生成 copies the hiragana and the password. GPaste, which
    // holds it then, offers its line breaks as its toolkit does.
    clickInWindow(window, layout.hiraEdit);
    typeThroughX(QString::fromUtf8(hiragana));
    clickInWindow(window, layout.makeRomajiBtn);
    const QByteArray lineBreak = qEnvironmentVariable("CLIPBOARD_MANAGER") == u"gpaste"
                                     ? QByteArrayLiteral("\n")
                                     : QByteArrayLiteral("\r\n");
    QVERIFY2(holds(hiragana + lineBreak + romaji + lineBreak), pasteFromClipboard().constData());
    QVERIFY(copyAndWaitForRecord(QByteArrayLiteral("after the entry")));

    // The password: a click on the romaji field copies it.
    clickInWindow(window, layout.romajiEdit);
    QVERIFY2(holds(romaji), pasteFromClipboard().constData());
    QVERIFY(copyAndWaitForRecord(QByteArrayLiteral("after the password")));

    // A line of the list: a click on it copies it.
    clickInWindow(window, layout.firstResultLine);
    QVERIFY2(holds(hiragana), pasteFromClipboard().constData());
    QVERIFY(copyAndWaitForRecord(QByteArrayLiteral("after the line")));

    // The whole list, by the toolkit's own copy keys in it (clicked a little aside: a pointer
    // moved to where it is already never arrives).
    clickInWindow(window, layout.firstResultLine + QPoint(12, 0));
    runProgram(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, u"ctrl+a"_s, u"ctrl+c"_s});
    const auto holdsTheList = [] {
        const QByteArray held = pasteFromClipboard();
        return held.startsWith(hiragana) && held.contains(romaji);
    };
    QVERIFY2(QTest::qWaitFor(holdsTheList, 10000), pasteFromClipboard().constData());
    QVERIFY(copyAndWaitForRecord(QByteArrayLiteral("after the copy keys")));

    QVERIFY2(!recorded(romaji), managerHistory().constData());
    QVERIFY2(!recorded(hiragana), managerHistory().constData());

    // The program ends holding a copy, by its File menu: a manager may take over the clipboard
    // of a program that ends.
    clickInWindow(window, layout.romajiEdit);
    QVERIFY2(holds(romaji), pasteFromClipboard().constData());
    for (int tries = 0; tries < 4 && !ended(); ++tries) {
        runProgram(u"xdotool"_s, {u"key"_s, u"alt+f"_s, u"x"_s});
        if (QTest::qWaitFor(ended, 3000))
            break;
    }
    QVERIFY2(ended(), qPrintable(whereProcessWaits(program.processId())));
    QVERIFY(copyAndWaitForRecord(QByteArrayLiteral("after the program")));
    QVERIFY2(!recorded(romaji), managerHistory().constData());
    QVERIFY2(!recorded(hiragana), managerHistory().constData());
}

QTEST_MAIN(TestClipboardManagers)
#include "tst_clipboardmanagers.moc"
