#include "Main.h"
#include "platform/inputmethod/ibus/Messages.h"
#include "platform/inputmethod/ToolkitContextChoice.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMultiMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/types.h>

using namespace Qt::StringLiterals;
using namespace WindowTest;

// Runs under inputmethod/with-ibus.sh, which starts the IBus daemon and names its address file in
// IBUS_ADDRESS_FILE. The first two arguments are the program and the other program's field
// (inputmethod/other_field.cpp).
namespace {

const QString xkbEngine = u"xkb:us::eng"_s;
const QString mozcEngine = u"mozc-jp"_s;
const QString direct = u"InputMode.Direct"_s;
const QString hiragana = u"InputMode.Hiragana"_s;

QString kanabellBinary;
QString otherFieldBinary;

// A line KEY=value of the daemon's address file.
QByteArray addressFileValue(const QByteArray &key)
{
    QFile file(qEnvironmentVariable("IBUS_ADDRESS_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no IBus address file: run this test through with-ibus.sh");
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(QByteArray(key + '=')))
            return line.mid(key.size() + 1);
    qFatal("the IBus address file names no %s", key.constData());
}

QString ibusAddress()
{
    return QString::fromUtf8(addressFileValue("IBUS_ADDRESS"));
}

// The processes a process started, and the ones those started, by id.
QList<pid_t> descendantsOf(pid_t ancestor)
{
    QMultiMap<pid_t, pid_t> childrenOf;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const pid_t pid = entry.toInt(&isProcess);
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!isProcess || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (command) state ppid ...": the command may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() >= 2)
            childrenOf.insert(fields.at(1).toInt(), pid);
    }
    QList<pid_t> found;
    QList<pid_t> parents{ancestor};
    while (!parents.isEmpty()) {
        const QList<pid_t> children = childrenOf.values(parents.takeFirst());
        found += children;
        parents += children;
    }
    return found;
}

// The test's own view of the desktop: the global engine, and Mozc's mode as Mozc announces it.
class Desktop : public QObject {
    Q_OBJECT

public:
    Desktop()
        : m_bus(QDBusConnection::connectToBus(ibusAddress(), u"test-ibus"_s))
    {
        if (!m_bus.isConnected())
            qFatal("cannot reach the IBus daemon");
        for (const QString &announcement : {u"RegisterProperties"_s, u"UpdateProperty"_s})
            m_bus.connect(QString(), QString(), u"org.freedesktop.IBus.Engine"_s, announcement,
                          this, SLOT(announced(QDBusMessage)));
    }

    QString globalEngine() const
    {
        QDBusMessage get =
            QDBusMessage::createMethodCall(u"org.freedesktop.IBus"_s, u"/org/freedesktop/IBus"_s,
                                           u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << u"org.freedesktop.IBus"_s << u"GlobalEngine"_s;
        const QDBusMessage reply = m_bus.call(get);
        return reply.arguments().isEmpty() ? QString()
                                           : ibusEngineName(reply.arguments().constFirst());
    }

    QString mode() const { return m_mode; }

    // Sets the desktop up as a user would have it before the program starts.
    void prepare(const QString &engine, const QString &mode)
    {
        // Mozc's mode lasts across engine switches but can only be set while Mozc runs.
        if (m_mode != mode) {
            switchEngine(mozcEngine);
            if (!QTest::qWaitFor([this] { return m_mozc.has_value(); }, 10000))
                qFatal("Mozc did not announce itself");
            activate(mode);
            // Mozc 2.29 (Debian 13) takes no notice of its direct input item.
            if (m_mode != mode && mode == direct)
                pressImeOffKey();
            if (m_mode != mode)
                qFatal("Mozc did not change its mode");
        }
        switchEngine(engine);
    }

public Q_SLOTS:
    void announced(const QDBusMessage &signal)
    {
        const QString mode = ibusCheckedInputMode(signal.arguments().value(0));
        if (mode.isEmpty())
            return;
        m_mozc.emplace(signal.service(), signal.path());
        m_mode = mode;
    }

private:
    // Picks an item of Mozc's input mode menu, as the desktop's menu does.
    void activate(const QString &mode)
    {
        QDBusMessage activate = QDBusMessage::createMethodCall(
            m_mozc->first, m_mozc->second, u"org.freedesktop.IBus.Engine"_s, u"PropertyActivate"_s);
        activate << mode << 1u; // checked
        m_bus.call(activate);
        // Mozc announces what it took; no announcement, no change.
        (void)QTest::qWaitFor([&] { return m_mode == mode; }, 5000);
    }

    // Presses Zenkaku_Hankaku, which turns conversion off in Mozc's stock key maps.
    void pressImeOffKey()
    {
        constexpr uint zenkakuHankaku = 0xff2a, keycode = 85, released = 1u << 30;
        for (const uint state : {0u, released}) {
            QDBusMessage key = QDBusMessage::createMethodCall(m_mozc->first, m_mozc->second,
                                                              u"org.freedesktop.IBus.Engine"_s,
                                                              u"ProcessKeyEvent"_s);
            key << zenkakuHankaku << keycode << state;
            m_bus.call(key);
        }
        (void)QTest::qWaitFor([this] { return m_mode == direct; }, 5000);
    }

    void switchEngine(const QString &engine)
    {
        if (globalEngine() == engine)
            return;
        // IBus 1.5.32 starts a new instance of the engine on each switch, which announces
        // itself; older versions keep the instance they have.
        m_mozc.reset();
        QDBusMessage set =
            QDBusMessage::createMethodCall(u"org.freedesktop.IBus"_s, u"/org/freedesktop/IBus"_s,
                                           u"org.freedesktop.IBus"_s, u"SetGlobalEngine"_s);
        set << engine;
        const QDBusMessage reply = m_bus.call(set, QDBus::Block, 20000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            qFatal("cannot switch to %s", qPrintable(engine));
    }

    QDBusConnection m_bus;
    std::optional<std::pair<QString, QString>> m_mozc; // service and path of its instance
    QString m_mode;
};

// Another program's window with a text field, under the same IBus.
class OtherProgram {
public:
    OtherProgram()
    {
        m_process.start(otherFieldBinary, {u"-platform"_s, u"xcb"_s});
        if (!m_process.waitForStarted())
            qFatal("cannot start the other program");
    }

    ~OtherProgram()
    {
        m_process.terminate();
        if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    Q_DISABLE_COPY_MOVE(OtherProgram)

    // Gives the field the keyboard and types into it, one key at a time.
    void type(const QString &text)
    {
        if (focusProgramWindow(m_process).isEmpty())
            qFatal("the other program's window did not show");
        runProgram(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"80"_s, text});
    }

    // The field's text as the program last reported it.
    QString text()
    {
        m_output += m_process.readAllStandardOutput();
        const QList<QByteArray> lines = m_output.split('\n');
        return lines.size() < 2 ? QString() : QString::fromUtf8(lines.at(lines.size() - 2));
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

class TestIbusInputMethod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_desktop.reset(); }

    void typedKeysReachMozcInHiragana();
    void leavingPutsTheDesktopBack_data();
    void leavingPutsTheDesktopBack();
    void stopSignalPutsTheDesktopBack();
    void withoutIbusTheWindowIsSilent_data();
    void withoutIbusTheWindowIsSilent();
    // Ends the daemon: the last test.
    void compositionIsCommittedWhenTheDaemonEnds();

private:
    std::optional<Desktop> m_desktop;
};

void TestIbusInputMethod::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the input method needs an X server");
    m_desktop.emplace();
}

void TestIbusInputMethod::typedKeysReachMozcInHiragana()
{
    m_desktop->prepare(xkbEngine, direct);
    const auto form = openMainForm();
    auto *hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");

    // Typed at once: the first keys after the focus change must already reach Mozc.
    typeThroughX(form.get(), u"gakkou"_s);
    runProgram(u"xdotool"_s, {u"key"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"がっこう"_s, 5000);
    QCOMPARE(m_desktop->globalEngine(), mozcEngine);
    QCOMPARE(m_desktop->mode(), hiragana);

    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), u"gakkou");
}

void TestIbusInputMethod::leavingPutsTheDesktopBack_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("closedFromField");   // false: left for another widget first
    QTest::addColumn<QString>("typedElsewhere"); // abc + Return in the other program's field

    QTest::newRow("keyboard engine") << xkbEngine << direct << false << u"abc"_s;
    QTest::newRow("Mozc in direct input") << mozcEngine << direct << false << u"abc"_s;
    // Nothing to change and nothing to put back: the other field gets hiragana as before.
    QTest::newRow("Mozc in hiragana") << mozcEngine << hiragana << false << u"あｂｃ"_s;
    // At quit the event loop no longer turns: the restore is finished while the window goes.
    QTest::newRow("Mozc in direct input, closed from the field")
        << mozcEngine << direct << true << u"abc"_s;
}

void TestIbusInputMethod::leavingPutsTheDesktopBack()
{
    QFETCH(QString, engine);
    QFETCH(QString, mode);
    QFETCH(bool, closedFromField);
    QFETCH(QString, typedElsewhere);

    // Another program's field gets what it got before the program started.
    const auto typeElsewhere = [&] {
        OtherProgram other;
        other.type(u"abc"_s);
        runProgram(u"xdotool"_s, {u"key"_s, u"Return"_s});
        QTRY_COMPARE_WITH_TIMEOUT(other.text(), typedElsewhere, 5000);
        QCOMPARE(m_desktop->globalEngine(), engine);
        QCOMPARE(m_desktop->mode(), mode);
    };

    m_desktop->prepare(engine, mode);
    {
        const auto form = openMainForm();
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->mode(), hiragana, 5000);
        QCOMPARE(m_desktop->globalEngine(), mozcEngine);
        if (!closedFromField) {
            auto *resultMemo = child<QPlainTextEdit>(form.get(), "ResultMemo");
            QTest::mouseClick(resultMemo->viewport(), Qt::LeftButton);
            QTRY_COMPARE(QApplication::focusWidget(), resultMemo);
            QTRY_COMPARE_WITH_TIMEOUT(m_desktop->globalEngine(), engine, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(m_desktop->mode(), mode, 5000);
            // The window stays open, inactive, meanwhile.
            typeElsewhere();
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->globalEngine(), engine, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->mode(), mode, 5000);
    if (closedFromField)
        typeElsewhere();
}

// A logout's SIGTERM to the real program while Mozc types hiragana for it: the program quits as
// from its menu and puts the engine and mode back.
void TestIbusInputMethod::stopSignalPutsTheDesktopBack()
{
    m_desktop->prepare(xkbEngine, direct);
    QProcessEnvironment environment = WindowTest::desktopSessionEnvironment();
    environment.insert(u"QT_IM_MODULE"_s, u"ibus"_s);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kanabellBinary, QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY(!focusProgramWindow(program).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->globalEngine(), mozcEngine, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->mode(), hiragana, 5000);

    program.terminate(); // SIGTERM
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->globalEngine(), xkbEngine, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->mode(), direct, 5000);
}

void TestIbusInputMethod::withoutIbusTheWindowIsSilent_data()
{
    QTest::addColumn<QString>("addressFile");

    QTest::newRow("no daemon") << u"/nonexistent/ibus/bus/address"_s;
    QTest::newRow("daemon gone") << u"stale"_s;
}

void TestIbusInputMethod::withoutIbusTheWindowIsSilent()
{
    QFETCH(QString, addressFile);

    // The real program, set up for IBus as a user's desktop would be, with no daemon to answer:
    // no address file, or one left by a daemon that has ended.
    if (addressFile == u"stale") {
        QProcess ended;
        ended.start(u"true"_s, QStringList());
        QVERIFY(ended.waitForFinished());
        addressFile = QDir::temp().filePath(u"kanabell-stale-ibus-address"_s);
        QFile file(addressFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("IBUS_ADDRESS=unix:path=" + QFile::encodeName(addressFile) +
                   ".socket\nIBUS_DAEMON_PID=" + QByteArray::number(ended.processId()) + '\n');
    }
    QProcessEnvironment environment = WindowTest::desktopSessionEnvironment();
    environment.insert(u"QT_IM_MODULE"_s, u"ibus"_s);
    environment.insert(u"IBUS_ADDRESS_FILE"_s, addressFile);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kanabellBinary, QStringList());
    QVERIFY(program.waitForStarted());

    QVERIFY(!focusProgramWindow(program).isEmpty());
    // Letters the keyboard map has, which xdotool never drops; the converter keeps them.
    runProgram(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"80"_s, u"abc"_s});
    // Tab to the generate button and press it.
    runProgram(u"xdotool"_s, {u"key"_s, u"Tab"_s, u"space"_s});
    QTRY_COMPARE(pasteFromClipboard(), QByteArray("abc\r\nabc\r\n"));

    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.readAllStandardError(), QByteArray());
    if (addressFile.endsWith(u"stale-ibus-address"))
        QFile::remove(addressFile);
}

void TestIbusInputMethod::compositionIsCommittedWhenTheDaemonEnds()
{
    m_desktop->prepare(xkbEngine, direct);
    const auto form = openMainForm();
    auto *hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");
    ShownComposition composition(hiraEdit);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->mode(), hiragana, 5000);

    typeThroughX(form.get(), u"kana"_s);
    QTRY_COMPARE_WITH_TIMEOUT(composition.text, u"かな"_s, 5000);
    QCOMPARE(hiraEdit->text(), QString());

    // As a crash would; Mozc's processes, which outlive the daemon, are ended after it by their
    // ids.
    const pid_t daemon = addressFileValue("IBUS_DAEMON_PID").toInt();
    QVERIFY(daemon > 0);
    const auto endHelpers = qScopeGuard([helpers = descendantsOf(daemon)] {
        for (const pid_t helper : helpers)
            ::kill(helper, SIGTERM);
    });
    m_desktop.reset();
    QCOMPARE(::kill(daemon, SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"かな"_s, 5000);
    QCOMPARE(composition.text, QString());
    // Later keys come after it. They are given to the field directly: Qt's IBus plugin still
    // sends keys typed through X to the daemon for a while after it died, and drops them when
    // the call fails.
    QTest::keyClicks(hiraEdit, u"su"_s);
    QCOMPARE(hiraEdit->text(), u"かなsu"_s);
}

int main(int argc, char *argv[])
{
    if (argc < 3)
        qFatal("usage: tst_inputmethod_ibus KANABELL OTHER_FIELD [TEST OPTIONS...]");
    kanabellBinary = QString::fromLocal8Bit(argv[1]);
    otherFieldBinary = QString::fromLocal8Bit(argv[2]);
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;

    // Qt chooses its input-method plugin when the application starts; the window here types
    // through the context the program chooses in its place.
    qputenv("QT_IM_MODULE", "ibus");
    std::optional<ToolkitContextChoice> choosingInputContext(std::in_place);
    QApplication app(argc, argv);
    choosingInputContext.reset();
    TestIbusInputMethod test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inputmethod_ibus.moc"
