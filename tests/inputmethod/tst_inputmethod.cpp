#include "Main.h"
#include "platform/inputmethod/ToolkitContextChoice.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

using namespace WindowTest;

// Runs under inputmethod/with-session-bus.sh, which provides the private session bus and the
// input method's home.
namespace {

constexpr int noFocusedContext = 0;
constexpr int inactive = 1;
constexpr int active = 2;

QDBusMessage controllerCall(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
    call.setAutoStartService(false);
    return call;
}

int imState()
{
    const QDBusReply<int> reply =
        QDBusConnection::sessionBus().call(controllerCall(QStringLiteral("State")));
    return reply.isValid() ? reply.value() : -1;
}

QString currentInputMethod()
{
    const QDBusReply<QString> reply =
        QDBusConnection::sessionBus().call(controllerCall(QStringLiteral("CurrentInputMethod")));
    return reply.value();
}

// A real fcitx5 with Mozc on the private bus, run as the owner of its home. Mozc starts out
// off: the profile's first input method is the plain keyboard.
class Fcitx5Session {
public:
    Fcitx5Session()
    {
        const QString home = qEnvironmentVariable("INPUT_METHOD_HOME");
        if (home.isEmpty())
            qFatal("INPUT_METHOD_HOME is not set: run this test through with-session-bus.sh");

        QProcessEnvironment environment = WindowTest::desktopSessionEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // A process group of its own, so that the mozc_server it starts can be ended with it.
        m_process.setChildProcessModifier([] { ::setsid(); });

        QStringList command{QStringLiteral("fcitx5"), QStringLiteral("-D"),
                            QStringLiteral("--disable=wayland,waylandim")};
        const QFileInfo homeInfo(home);
        if (homeInfo.ownerId() != ::geteuid()) {
            command.prepend(QStringLiteral("--clear-groups"));
            command.prepend(QStringLiteral("--regid=%1").arg(homeInfo.groupId()));
            command.prepend(QStringLiteral("--reuid=%1").arg(homeInfo.ownerId()));
            command.prepend(QStringLiteral("setpriv"));
        }
        m_process.start(command.takeFirst(), command);
        if (!m_process.waitForStarted())
            qFatal("cannot start fcitx5");
        m_group = static_cast<pid_t>(m_process.processId());
        if (!QTest::qWaitFor([] { return imState() >= 0; }, 10000))
            qFatal("fcitx5 did not come onto the bus");
    }

    ~Fcitx5Session()
    {
        QDBusConnection::sessionBus().call(controllerCall(QStringLiteral("Exit")));
        if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        // mozc_server outlives fcitx5; it is still in the group fcitx5 led.
        if (m_group > 0)
            ::kill(-m_group, SIGTERM);
    }

    Q_DISABLE_COPY_MOVE(Fcitx5Session)

    // Ends fcitx5 as a crash would, without a word to its clients.
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    pid_t m_group = 0; // fcitx5's id, kept: QProcess forgets it once the process has ended
};

// The processes whose parent is this one, by id, with their command lines; those that have
// ended (zombies) left out.
QMap<pid_t, QString> livingChildren()
{
    QMap<pid_t, QString> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const pid_t pid = entry.toInt(&isProcess);
        if (!isProcess)
            continue;
        QFile statFile(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!statFile.open(QIODevice::ReadOnly))
            continue;
        // "pid (command) state ppid ...": the command may hold spaces and parentheses.
        const QByteArray stat = statFile.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(0) == "Z" || fields.at(1).toInt() != ::getpid())
            continue;
        QFile commandFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
        (void)commandFile.open(QIODevice::ReadOnly);
        children.insert(pid, QString::fromLocal8Bit(commandFile.readAll().replace('\0', ' ')));
    }
    return children;
}

// While it lives, whatever a program started from here leaves behind when it ends (a daemon
// that detached itself) comes to this process instead of to init, so that none slips away
// unseen; the ones still running are ended with it, by their ids.
class LeftBehind {
public:
    LeftBehind()
    {
        if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            qFatal("cannot collect the processes programs leave behind");
        m_before = livingChildren();
    }

    ~LeftBehind()
    {
        for (const pid_t pid : running().keys())
            ::kill(pid, SIGTERM);
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    Q_DISABLE_COPY_MOVE(LeftBehind)

    // Those running now that did not before, as "id: command line".
    QStringList processes() const
    {
        QStringList described;
        const QMap<pid_t, QString> now = running();
        for (auto process = now.cbegin(); process != now.cend(); ++process)
            described.append(QStringLiteral("%1: %2").arg(process.key()).arg(process.value()));
        return described;
    }

private:
    QMap<pid_t, QString> running() const
    {
        QMap<pid_t, QString> now = livingChildren();
        for (const pid_t pid : m_before.keys())
            now.remove(pid);
        return now;
    }

    QMap<pid_t, QString> m_before;
};

} // namespace

class TestInputMethod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void focusSwitchesMozcOn_data();
    void focusSwitchesMozcOn();
    void typedKeysBecomeThePassword();
    void keysTypedAtOnceReachMozcInHiragana();
    void everyFocusTypesHiraganaWhateverModeMozcWasIn_data();
    void everyFocusTypesHiraganaWhateverModeMozcWasIn();
    void leavingTheFieldPutsTheInputMethodBack_data();
    void leavingTheFieldPutsTheInputMethodBack();
    void compositionIsCommittedWhenFcitx5Ends();
    void withoutInputMethodTheWindowIsSilent_data();
    void withoutInputMethodTheWindowIsSilent();

private:
    // One fcitx5 serves the tests that need it; every window gets a fresh input context.
    bool startFcitx5();
    void stopFcitx5() { m_fcitx5.reset(); }

    std::optional<Fcitx5Session> m_fcitx5;
};

void TestInputMethod::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the input method needs an X server");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run through with-session-bus.sh");
}

void TestInputMethod::cleanupTestCase()
{
    stopFcitx5();
}

bool TestInputMethod::startFcitx5()
{
    if (!m_fcitx5)
        m_fcitx5.emplace();
    // The last test's window may hold the focused context until fcitx5 hears it closed.
    return QTest::qWaitFor([] { return imState() == noFocusedContext; }, 5000);
}

void TestInputMethod::focusSwitchesMozcOn_data()
{
    QTest::addColumn<bool>("withBackend");
    QTest::addColumn<int>("expectedState");
    QTest::addColumn<QString>("expectedInputMethod");

    // The first row shows the window's input context starts with the input method off.
    QTest::newRow("no backend") << false << inactive << QStringLiteral("keyboard-us");
    QTest::newRow("fcitx5 backend") << true << active << QStringLiteral("mozc");
}

void TestInputMethod::focusSwitchesMozcOn()
{
    QFETCH(bool, withBackend);
    QFETCH(int, expectedState);
    QFETCH(QString, expectedInputMethod);

    QVERIFY(startFcitx5());
    Platform platform = Platform::system();
    if (!withBackend)
        platform.inputMethod = createNullInputMethod();
    const auto form = openMainForm(std::move(platform));
    QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>(form.get(), "HiraEdit"));
    QTRY_COMPARE_WITH_TIMEOUT(imState(), expectedState, 5000);
    QCOMPARE(currentInputMethod(), expectedInputMethod);
}

void TestInputMethod::typedKeysBecomeThePassword()
{
    QVERIFY(startFcitx5());
    const auto form = openMainForm();
    auto *hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");
    QTRY_COMPARE_WITH_TIMEOUT(imState(), active, 5000);

    typeThroughX(form.get(), QStringLiteral("gakkou"));
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"がっこう", 5000);
    // Mozc took the Return that committed the text: nothing was generated.
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), QString());
    QCOMPARE(form->resultText(), QString());

    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), u"gakkou");
    QCOMPARE(form->resultText(), u"がっこう\r\ngakkou\r\n\r\n");
    QCOMPARE(pasteFromClipboard(), QByteArray("がっこう\r\ngakkou\r\n"));
}

// Typed the moment the window is up, before fcitx5 has heard of its input context.
void TestInputMethod::keysTypedAtOnceReachMozcInHiragana()
{
    QVERIFY(startFcitx5());
    const auto form = openMainForm();
    auto *hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");

    typeThroughX(form.get(), QStringLiteral("kana"));
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"かな", 5000);
}

void TestInputMethod::everyFocusTypesHiraganaWhateverModeMozcWasIn_data()
{
    QTest::addColumn<QString>("modeKey"); // Mozc's keys, on the keyboard map as they are
    QTest::addColumn<QString>("typedInThatMode");

    QTest::newRow("full katakana") << QStringLiteral("Katakana") << QStringLiteral("カ");
    QTest::newRow("half ASCII") << QStringLiteral("shift+Muhenkan") << QStringLiteral("ka");
}

// The user turned Mozc to another mode in the field; the next focus gives hiragana again, also
// to keys that follow the click at once.
void TestInputMethod::everyFocusTypesHiraganaWhateverModeMozcWasIn()
{
    QFETCH(QString, modeKey);
    QFETCH(QString, typedInThatMode);

    QVERIFY(startFcitx5());
    const auto form = openMainForm();
    auto *hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");
    QTRY_COMPARE_WITH_TIMEOUT(imState(), active, 5000);
    typeThroughX(form.get(), QStringLiteral("ka"));
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"か", 5000);

    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), modeKey});
    typeThroughX(form.get(), QStringLiteral("ka"));
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), QString(u"か" + typedInThatMode), 5000);

    auto *resultMemo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    clickThroughX(resultMemo->viewport());
    QTRY_COMPARE(QApplication::focusWidget(), resultMemo);
    QTRY_COMPARE_WITH_TIMEOUT(imState(), inactive, 5000);

    hiraEdit->clear();
    const QPoint field = hiraEdit->mapToGlobal(hiraEdit->rect().center());
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(field.x()), QString::number(field.y()),
                QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("type"),
                QStringLiteral("kana")}); // xdotool types every word after "type"
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"かな", 5000);
}

void TestInputMethod::leavingTheFieldPutsTheInputMethodBack_data()
{
    QTest::addColumn<bool>("byTab"); // to the generate button first, which takes no text

    QTest::newRow("click into the box") << false;
    QTest::newRow("Tab, then a click into the box") << true;
}

void TestInputMethod::leavingTheFieldPutsTheInputMethodBack()
{
    QFETCH(bool, byTab);

    QVERIFY(startFcitx5());
    const auto form = openMainForm();
    QTRY_COMPARE_WITH_TIMEOUT(imState(), active, 5000);

    if (byTab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), child<QPushButton>(form.get(), "MakeRomajiBtn"));
    }
    auto *resultMemo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    QTest::mouseClick(resultMemo->viewport(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), resultMemo);
    QTRY_COMPARE_WITH_TIMEOUT(imState(), inactive, 5000);

    // The box types as it did before the field had the focus: plain letters.
    typeThroughX(form.get(), QStringLiteral("abc"));
    runProgram(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(resultMemo->toPlainText(), u"abc\n", 5000);
    QCOMPARE(imState(), inactive);

    // Back in the field, hiragana again.
    child<QLineEdit>(form.get(), "HiraEdit")->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(imState(), active, 5000);
}

void TestInputMethod::compositionIsCommittedWhenFcitx5Ends()
{
    QVERIFY(startFcitx5());
    const auto form = openMainForm();
    auto *hiraEdit = child<QLineEdit>(form.get(), "HiraEdit");
    ShownComposition composition(hiraEdit);
    QTRY_COMPARE_WITH_TIMEOUT(imState(), active, 5000);

    typeThroughX(form.get(), QStringLiteral("kana"));
    QTRY_COMPARE_WITH_TIMEOUT(composition.text, u"かな", 5000);
    QCOMPARE(hiraEdit->text(), QString());

    m_fcitx5->crash();
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"かな", 5000);
    QCOMPARE(composition.text, QString());
    // Later keys come after it, as plain letters now.
    typeThroughX(form.get(), QStringLiteral("su"));
    QTRY_COMPARE_WITH_TIMEOUT(hiraEdit->text(), u"かなsu", 5000);
    stopFcitx5();
}

void TestInputMethod::withoutInputMethodTheWindowIsSilent_data()
{
    QTest::addColumn<bool>("withSessionBus");

    QTest::newRow("session bus without fcitx5") << true;
    QTest::newRow("no session bus") << false;
}

void TestInputMethod::withoutInputMethodTheWindowIsSilent()
{
    QFETCH(bool, withSessionBus);
    stopFcitx5();

    // The real program, set up for fcitx5 and a screen reader as a user's desktop would be, with
    // no input method running; without a session bus, an X11 login that started none (its
    // runtime folder holds no bus either), where the D-Bus library would launch one itself.
    QProcessEnvironment environment = WindowTest::desktopSessionEnvironment();
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
    environment.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=fcitx"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QTemporaryDir runtimeDirectory;
    QVERIFY(runtimeDirectory.isValid());
    if (!withSessionBus) {
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    }
    const LeftBehind leftBehind;
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KANABELL_BINARY), QStringList());
    QVERIFY(program.waitForStarted());

    QVERIFY(!focusProgramWindow(program).isEmpty());
    typeThroughX(QStringLiteral("がっこう"));
    // Tab to the generate button and press it.
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space")});
    QTRY_COMPARE(pasteFromClipboard(), QByteArray("がっこう\r\ngakkou\r\n"));

    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.readAllStandardError(), QByteArray());
    // Nothing the program started outlives it.
    QTRY_VERIFY2_WITH_TIMEOUT(leftBehind.processes().isEmpty(),
                              qPrintable(leftBehind.processes().join(u", ")), 5000);
}

int main(int argc, char *argv[])
{
    // Qt chooses its input-method plugin when the application starts.
    qputenv("QT_IM_MODULE", "fcitx");
    qputenv("XMODIFIERS", "@im=fcitx");
    // The window's own input context around fcitx5's, as the program makes it.
    const ToolkitContextChoice contextChoice;
    QApplication app(argc, argv);
    TestInputMethod test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inputmethod.moc"
