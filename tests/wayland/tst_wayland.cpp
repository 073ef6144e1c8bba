#include "WindowTestSupport.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// The real program in a headless Wayland session (wayland/with-sway.sh), driven as a person
// would: keys through a virtual keyboard (wtype), clicks through a virtual pointer that the
// compositor treats as a mouse, the clipboard read by another Wayland program (wl-paste), the
// windows seen from the compositor (swaymsg). Each step builds on the one before.
namespace {

constexpr int waitLimitMs = 20000;

// The client area below the menu bar, and where the window's widgets lie in it.
constexpr QSize clientArea(631, 484);
constexpr QPoint makeRomajiBtnCentre(162 + 160, 185 + 17);
constexpr QPoint romajiEditCentre(66 + 252, 125 + 17);
constexpr QPoint resultMemoFirstLine(24 + 40, 270 + 14);

WindowTest::ProgramResult run(const QString &program, const QStringList &arguments)
{
    return WindowTest::runProgram(program, arguments, waitLimitMs);
}

QByteArray paste(const QStringList &options = {})
{
    return run(u"wl-paste"_s, QStringList{u"--no-newline"_s} + options).output;
}

void type(const QStringList &arguments)
{
    // wtype brings a keyboard of its own, with its own key map; the pause before the first key
    // lets the window take that key map in, or the first key can be lost. It reads its text
    // through the locale, and a new machine's C locale has no kana.
    QCOMPARE(
        run(u"env"_s, QStringList{u"LC_ALL=C.UTF-8"_s, u"wtype"_s, u"-s"_s, u"500"_s} + arguments)
            .exitCode,
        0);
}

// The seat's input devices, as wl_seat's capability bits.
constexpr int pointerCapability = 1;
constexpr int keyboardCapability = 2;

int seatCapabilities()
{
    const QJsonArray seats =
        QJsonDocument::fromJson(run(u"swaymsg"_s, {u"-r"_s, u"-t"_s, u"get_seats"_s}).output)
            .array();
    return seats.isEmpty() ? 0 : seats.first().toObject().value("capabilities"_L1).toInt();
}

QJsonObject windowTree()
{
    return QJsonDocument::fromJson(run(u"swaymsg"_s, {u"-r"_s, u"-t"_s, u"get_tree"_s}).output)
        .object();
}

std::optional<QJsonObject> findWindow(const QJsonObject &node,
                                      const std::function<bool(const QJsonObject &)> &matches)
{
    if (matches(node))
        return node;
    for (const auto *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = findWindow(child.toObject(), matches))
                return found;
        }
    }
    return std::nullopt;
}

QRect rectOf(const QJsonObject &node, const char *name)
{
    const QJsonObject rect = node.value(QLatin1String(name)).toObject();
    return {rect.value("x"_L1).toInt(), rect.value("y"_L1).toInt(), rect.value("width"_L1).toInt(),
            rect.value("height"_L1).toInt()};
}

// Where sway has a window's frame, content and surface, for a failure's message.
QByteArray placeOf(const QJsonObject &node)
{
    QString place;
    QDebug(&place).nospace() << "frame " << rectOf(node, "rect") << ", content "
                             << rectOf(node, "window_rect") << ", surface "
                             << rectOf(node, "geometry");
    return place.toUtf8();
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void runsNativelyAtItsFixedSize();
    void typedHiraganaBecomesACopiedEntry();
    void clicksCopyThePasswordAndALine();
    void windowCannotBeResized();
    void fullScreenRequestIsTurnedDown();
    void tilingLeavesTheWindowAsItWas();
    void helpWindowOpensAndCloses();
    void dialogsTurnDownFullScreen_data();
    void dialogsTurnDownFullScreen();
    void quitsWithoutAWord();

private:
    // The main window as the compositor has it; empty when it is not there (yet).
    std::optional<QJsonObject> mainWindow() const;
    // The program's window that the compositor knows by this id.
    std::optional<QJsonObject> windowWithId(qint64 id) const;
    // The given point of the client area, in the compositor's layout.
    QPoint onScreen(QPoint inClientArea) const;
    void click(QPoint inClientArea);
    void tellPointer(const QByteArray &command);

    QProcess m_keyboard;
    QProcess m_pointer;
    QProcess m_kanabell;
    QString m_stderrPath;
    QRect m_titleBar; // sway's title bar above the window, in the layout
    QRect m_frame;    // the window with its border, without the title bar, in the layout
    QRect m_window;   // the window's own surface, in the layout
    int m_menuBarHeight = 0;
};

void TestWayland::initTestCase()
{
    const QString home = qEnvironmentVariable("WAYLAND_SESSION_HOME");
    QVERIFY2(!home.isEmpty() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"),
             "run this test through wayland/with-sway.sh");

    // A keyboard and a pointer exist before the window does and stay for the whole session, as
    // a desktop's would. wtype makes a keyboard of its own for each run and removes it after;
    // without a keyboard that stays, each removal takes the keyboard focus from the window,
    // and a click that follows at once can come in while the window is losing its focus.
    m_keyboard.start(u"wtype"_s, {u"-s"_s, u"86400000"_s}); // holds its keyboard for a day
    QVERIFY(m_keyboard.waitForStarted());
    QVERIFY2(QTest::qWaitFor([] { return seatCapabilities() & keyboardCapability; }, waitLimitMs),
             "the session's keyboard did not come");
    m_pointer.setProgram(QStringLiteral(KANABELL_TEST_POINTER));
    m_pointer.setArguments({u"1280"_s, u"1024"_s});
    m_pointer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pointer.start();
    QVERIFY(m_pointer.waitForStarted());
    tellPointer("move 1 1");
    QVERIFY(seatCapabilities() & pointerCapability);

    m_stderrPath =
        WindowTest::startInWaylandSession(m_kanabell, home, QStringLiteral(KANABELL_BINARY));
    QVERIFY(m_kanabell.waitForStarted());
}

void TestWayland::cleanupTestCase()
{
    if (m_kanabell.state() != QProcess::NotRunning) {
        m_kanabell.kill();
        m_kanabell.waitForFinished();
    }
    m_keyboard.kill();
    m_keyboard.waitForFinished();
    m_pointer.closeWriteChannel();
    if (!m_pointer.waitForFinished(waitLimitMs))
        m_pointer.kill();
}

std::optional<QJsonObject> TestWayland::mainWindow() const
{
    const qint64 pid = m_kanabell.processId();
    return findWindow(windowTree(), [pid](const QJsonObject &node) {
        return node.value("pid"_L1).toInteger() == pid &&
               node.value("name"_L1).toString() == u"Kanabell";
    });
}

std::optional<QJsonObject> TestWayland::windowWithId(qint64 id) const
{
    const qint64 pid = m_kanabell.processId();
    return findWindow(windowTree(), [pid, id](const QJsonObject &node) {
        return node.value("pid"_L1).toInteger() == pid && node.value("id"_L1).toInteger() == id;
    });
}

QPoint TestWayland::onScreen(QPoint inClientArea) const
{
    return m_window.topLeft() + QPoint(0, m_menuBarHeight) + inClientArea;
}

void TestWayland::tellPointer(const QByteArray &command)
{
    m_pointer.write(command + '\n');
    QVERIFY(QTest::qWaitFor([this] { return m_pointer.canReadLine(); }, waitLimitMs));
    QCOMPARE(m_pointer.readLine(), QByteArray("ok\n"));
}

void TestWayland::click(QPoint inClientArea)
{
    const QPoint point = onScreen(inClientArea);
    tellPointer("move " + QByteArray::number(point.x()) + ' ' + QByteArray::number(point.y()));
    tellPointer("press");
    tellPointer("release");
}

void TestWayland::runsNativelyAtItsFixedSize()
{
    // Shown once sway has given it its title bar: the window is where it stays from then on.
    std::optional<QJsonObject> window;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     window = mainWindow();
                     return window && rectOf(*window, "deco_rect").height() > 0;
                 },
                 waitLimitMs),
             "the main window did not show");
    // A Wayland client of its own, not an X one through Xwayland.
    QCOMPARE(window->value("shell"_L1).toString(), u"xdg_shell");
    // A window whose minimum and maximum sizes are the same floats on a tiling compositor.
    QCOMPARE(window->value("type"_L1).toString(), u"floating_con");
    QVERIFY(window->value("focused"_L1).toBool());

    m_frame = rectOf(*window, "rect");
    m_titleBar = rectOf(*window, "deco_rect");
    m_window = rectOf(*window, "window_rect").translated(m_frame.topLeft());
    m_menuBarHeight = m_window.height() - clientArea.height();
    QCOMPARE(m_window.width(), clientArea.width());
    QVERIFY2(m_menuBarHeight > 10 && m_menuBarHeight < 40,
             qPrintable(u"window height %1"_s.arg(m_window.height())));
    QCOMPARE(rectOf(*window, "geometry").size(), m_window.size());
}

void TestWayland::typedHiraganaBecomesACopiedEntry()
{
    // The hiragana field has the keyboard from the start.
    type({u"がっこう"_s});
    click(makeRomajiBtnCentre);

    const QByteArray entry = QByteArrayLiteral("がっこう\r\ngakkou\r\n");
    QVERIFY2(QTest::qWaitFor([&] { return paste() == entry; }, waitLimitMs), paste().constData());
    const QByteArray types = run(u"wl-paste"_s, {u"--list-types"_s}).output;
    QVERIFY2(types.split('\n').contains("x-kde-passwordManagerHint"), types.constData());
    QVERIFY2(types.split('\n').contains("text/plain;charset=utf-8"), types.constData());
    QCOMPARE(paste({u"-t"_s, u"x-kde-passwordManagerHint"_s}), QByteArrayLiteral("secret"));
    QCOMPARE(paste({u"-t"_s, u"application/x-copyq-hidden"_s}), QByteArrayLiteral("1"));
    QCOMPARE(paste({u"-t"_s, u"text/plain;charset=utf-8"_s}), entry);
}

void TestWayland::clicksCopyThePasswordAndALine()
{
    click(romajiEditCentre);
    QVERIFY2(QTest::qWaitFor([] { return paste() == "gakkou"; }, waitLimitMs), paste().constData());
    QCOMPARE(paste({u"-t"_s, u"x-kde-passwordManagerHint"_s}), QByteArrayLiteral("secret"));

    click(resultMemoFirstLine);
    QVERIFY2(QTest::qWaitFor([] { return paste() == "がっこう"; }, waitLimitMs),
             paste().constData());
    QCOMPARE(paste({u"-t"_s, u"x-kde-passwordManagerHint"_s}), QByteArrayLiteral("secret"));

    // scripts/dev/screenshot.sh --wayland asks for a picture of the window as it is now.
    if (const QString picture = qEnvironmentVariable("KANABELL_SCREENSHOT"); !picture.isEmpty()) {
        tellPointer("move 1 1"); // the pointer is drawn into the picture
        const QRect shown = m_frame.united(m_titleBar);
        const QString region =
            u"%1,%2 %3x%4"_s.arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
        QCOMPARE(run(u"grim"_s, {u"-g"_s, region, picture}).exitCode, 0);
    }
}

void TestWayland::windowCannotBeResized()
{
    // Dragging the frame's bottom right corner, as a person resizes a floating window.
    const QPoint corner = m_frame.bottomRight();
    tellPointer("move " + QByteArray::number(corner.x()) + ' ' + QByteArray::number(corner.y()));
    tellPointer("press");
    tellPointer("move " + QByteArray::number(corner.x() + 120) + ' ' +
                QByteArray::number(corner.y() + 90));
    tellPointer("release");

    const std::optional<QJsonObject> window = mainWindow();
    QVERIFY(window);
    QCOMPARE(rectOf(*window, "rect"), m_frame);
    QCOMPARE(rectOf(*window, "geometry").size(), m_window.size());
}

void TestWayland::fullScreenRequestIsTurnedDown()
{
    // The compositor's own request, as its command or a shortcut of the desktop makes it. The
    // command returns once the compositor has made the window full screen.
    const QString window = u"[pid=%1]"_s.arg(m_kanabell.processId());
    QCOMPARE(run(u"swaymsg"_s, {window, u"fullscreen"_s, u"enable"_s}).exitCode, 0);
    // The window asks to be put back as it was.
    std::optional<QJsonObject> shown;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shown = mainWindow();
                     return shown && shown->value("fullscreen_mode"_L1).toInt() == 0;
                 },
                 waitLimitMs),
             "the window stayed full screen");
    QCOMPARE(shown->value("type"_L1).toString(), u"floating_con");
    QCOMPARE(rectOf(*shown, "geometry").size(), m_window.size());
    m_frame = rectOf(*shown, "rect");
    m_titleBar = rectOf(*shown, "deco_rect");
    m_window = rectOf(*shown, "window_rect").translated(m_frame.topLeft());

    // The list is still there: its first line copies again.
    QCOMPARE(run(u"wl-copy"_s, {u"other"_s}).exitCode, 0);
    QVERIFY(QTest::qWaitFor([] { return paste() == "other"; }, waitLimitMs));
    click(resultMemoFirstLine);
    QVERIFY2(QTest::qWaitFor([] { return paste() == "がっこう"; }, waitLimitMs),
             paste().constData());
}

void TestWayland::tilingLeavesTheWindowAsItWas()
{
    // Tiled, the compositor gives the window a tile's size and place; let go, the window floats
    // again at its own size, still running and with its list.
    const qint64 id = mainWindow()->value("id"_L1).toInteger();
    const QString window = u"[con_id=%1]"_s.arg(id);
    QCOMPARE(run(u"swaymsg"_s, {window, u"floating"_s, u"disable"_s}).exitCode, 0);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const std::optional<QJsonObject> shown = windowWithId(id);
                     return shown && shown->value("type"_L1).toString() == u"con";
                 },
                 waitLimitMs),
             "the window was not tiled");
    QCOMPARE(run(u"swaymsg"_s, {window, u"floating"_s, u"enable"_s}).exitCode, 0);
    // Settled: the window back at its own size, in the same place on two reads in a row. Qt 6.8
    // takes a tile's size while tiled, and sway then keeps the floating frame at that size
    // around the window, at the frame's top left.
    std::optional<QJsonObject> shown;
    QByteArray lastPlace;
    const bool settled = QTest::qWaitFor(
        [&] {
            shown = windowWithId(id);
            if (!shown)
                return false;
            const QByteArray place = std::exchange(lastPlace, placeOf(*shown));
            return shown->value("type"_L1).toString() == u"floating_con" &&
                   rectOf(*shown, "geometry").size() == m_window.size() && place == lastPlace;
        },
        waitLimitMs);
    const QByteArray notSettled = "the window did not float at its own size: " + lastPlace;
    QVERIFY2(settled, notSettled.constData());
    QCOMPARE(m_kanabell.state(), QProcess::Running);
    m_frame = rectOf(*shown, "rect");
    m_titleBar = rectOf(*shown, "deco_rect");
    m_window = QRect(rectOf(*shown, "window_rect").topLeft() + m_frame.topLeft(), m_window.size());
    const QByteArray placeWhenClicked = placeOf(*shown);

    // The list is still there: its first line copies again.
    QCOMPARE(run(u"wl-copy"_s, {u"other"_s}).exitCode, 0);
    QVERIFY(QTest::qWaitFor([] { return paste() == "other"; }, waitLimitMs));
    click(resultMemoFirstLine);
    if (!QTest::qWaitFor([] { return paste() == "がっこう"; }, waitLimitMs)) {
        shown = windowWithId(id);
        const QByteArray why = "the clipboard holds " + paste() + "; clicked with the " +
                               placeWhenClicked +
                               "; now: " + (shown ? placeOf(*shown) : "no window");
        QFAIL(why.constData());
    }
}

void TestWayland::helpWindowOpensAndCloses()
{
    const qint64 pid = m_kanabell.processId();
    const auto helpWindow = [pid] {
        return findWindow(windowTree(), [pid](const QJsonObject &node) {
            return node.value("pid"_L1).toInteger() == pid &&
                   node.value("name"_L1).toString() == u"ヘルプ";
        });
    };

    // The Help menu, then its first entry, by their access keys, from one keyboard: the one a
    // run of wtype makes goes away when it ends, and the compositor may close a menu that is
    // just opening when the keyboard focus moves with it.
    type({u"-M"_s, u"alt"_s, u"h"_s, u"-m"_s, u"alt"_s, u"s"_s});
    std::optional<QJsonObject> help;
    QVERIFY2(QTest::qWaitFor([&] { return (help = helpWindow()).has_value(); }, waitLimitMs),
             "the help window did not open");
    QCOMPARE(rectOf(*help, "window_rect").size(), QSize(484, 384));
    QCOMPARE(help->value("type"_L1).toString(), u"floating_con");

    type({u"-k"_s, u"Escape"_s});
    QVERIFY2(QTest::qWaitFor([&] { return !helpWindow(); }, waitLimitMs),
             "the help window did not close");
    // Still the size it was, now that everything above has reached the program.
    QCOMPARE(rectOf(*mainWindow(), "geometry").size(), m_window.size());
}

void TestWayland::dialogsTurnDownFullScreen_data()
{
    QTest::addColumn<QString>("accessKey");
    QTest::addColumn<QSize>("size");
    QTest::newRow("help window") << u"s"_s << QSize(484, 384);
    QTest::newRow("version message") << u"a"_s << QSize();
}

void TestWayland::dialogsTurnDownFullScreen()
{
    QFETCH(QString, accessKey);
    QFETCH(QSize, size);

    // The Help menu's entry opens the window, which takes the keyboard.
    const qint64 mainId = mainWindow()->value("id"_L1).toInteger();
    const qint64 pid = m_kanabell.processId();
    const auto dialog = [pid, mainId] {
        return findWindow(windowTree(), [pid, mainId](const QJsonObject &node) {
            return node.value("pid"_L1).toInteger() == pid &&
                   node.value("type"_L1).toString().endsWith("con"_L1) &&
                   node.value("id"_L1).toInteger() != mainId;
        });
    };
    // An entry's key typed while the menu is still opening can be lost; the menu is then
    // closed and opened again, a few times at most.
    std::optional<QJsonObject> shown;
    const auto opened = [&] {
        shown = dialog();
        return shown && rectOf(*shown, "deco_rect").height() > 0;
    };
    for (int attempt = 0; attempt < 3 && !opened(); ++attempt) {
        if (attempt > 0)
            type({u"-k"_s, u"Escape"_s});
        type({u"-M"_s, u"alt"_s, u"h"_s, u"-m"_s, u"alt"_s});
        type({accessKey});
        if (QTest::qWaitFor(opened, waitLimitMs / 3))
            break;
    }
    QVERIFY2(opened(), "the window did not open");
    const QSize ownSize = rectOf(*shown, "window_rect").size();
    if (size.isValid())
        QCOMPARE(ownSize, size);
    const qint64 id = shown->value("id"_L1).toInteger();

    QCOMPARE(run(u"swaymsg"_s, {u"[con_id=%1]"_s.arg(id), u"fullscreen"_s, u"enable"_s}).exitCode,
             0);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shown = windowWithId(id);
                     return shown && shown->value("fullscreen_mode"_L1).toInt() == 0 &&
                            shown->value("type"_L1).toString() == u"floating_con" &&
                            rectOf(*shown, "window_rect").size() == ownSize;
                 },
                 waitLimitMs),
             "the window stayed full screen");

    type({u"-k"_s, u"Escape"_s});
    QVERIFY2(QTest::qWaitFor([&] { return !windowWithId(id); }, waitLimitMs),
             "the window did not close");
    QCOMPARE(m_kanabell.state(), QProcess::Running);
    QCOMPARE(rectOf(*mainWindow(), "geometry").size(), m_window.size());
}

void TestWayland::quitsWithoutAWord()
{
    // The compositor's close, as the title bar's close button sends it.
    const qint64 pid = m_kanabell.processId();
    run(u"swaymsg"_s, {u"[pid=%1]"_s.arg(pid), u"kill"_s});
    if (!QTest::qWaitFor([this] { return m_kanabell.state() == QProcess::NotRunning; },
                         waitLimitMs)) {
        // What is still open, and what the program said, tell why it stayed.
        const auto left = findWindow(windowTree(), [pid](const QJsonObject &node) {
            return node.value("pid"_L1).toInteger() == pid;
        });
        QFile stderrFile(m_stderrPath);
        const QByteArray said = stderrFile.open(QIODevice::ReadOnly) ? stderrFile.readAll() : "";
        QFAIL(qPrintable(
            u"the program did not end; a window of it left: %1; it said: %2; it waits: %3"_s.arg(
                left ? QString::fromUtf8(QJsonDocument(*left).toJson(QJsonDocument::Compact))
                     : u"none"_s,
                QString::fromUtf8(said), WindowTest::whereProcessWaits(pid))));
    }
    QCOMPARE(m_kanabell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_kanabell.exitCode(), 0);
    // Nothing the compositor cannot do (placing the window, for one) is worth a warning.
    QFile stderrFile(m_stderrPath);
    QVERIFY(stderrFile.open(QIODevice::ReadOnly));
    QString said = QString::fromUtf8(stderrFile.readAll());
    // The test's own idle virtual keyboard has no key map; Qt 6.8 says so each time it meets
    // it. A desktop's keyboards always have one.
    said.remove(u"qt.qpa.wayland: unknown keymap format: 0\n"_s);
    QCOMPARE(said, QString());
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
