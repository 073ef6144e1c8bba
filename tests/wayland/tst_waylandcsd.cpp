#include "WindowTestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// The real program in a Wayland session whose compositor draws no title bars (Weston, under
// wayland/with-weston.sh), where the toolkit would draw its own, maximise button included.
// Weston's screen is an X window of the suite's X server: clicks and keys go there through
// xdotool, and the window is found on that screen by its colours.
namespace {

constexpr int waitLimitMs = 20000;

// Where the window's widgets lie, from the top left corner of the romaji field's steel blue.
constexpr QPoint hiraEditCentre(252, -66 + 17);
constexpr QPoint makeRomajiBtnCentre(96 + 160, 60 + 17);
constexpr QPoint resultMemoFirstLine(-2, 159);
constexpr int clientWidth = 631;

WindowTest::ProgramResult run(const QString &program, const QStringList &arguments)
{
    return WindowTest::runProgram(program, arguments, waitLimitMs);
}

QByteArray paste()
{
    return run(u"wl-paste"_s, {u"--no-newline"_s}).output;
}

// The program's window on Weston's screen: its outline and the romaji field's top left corner.
struct ShownWindow {
    QRect outline;
    QPoint romajiEdit;
};

std::optional<ShownWindow> findWindow(const QString &westonWindow)
{
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(westonWindow.toULongLong())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QRgb steelBlue = qRgb(70, 130, 180);
    const QRgb background = qRgb(0, 0, 0);
    for (int y = 0; y < screen.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        for (int x = 0; x + 400 < screen.width(); ++x) {
            if (line[x] != steelBlue || line[x + 400] != steelBlue)
                continue;
            // Out from the field to the black around the window, left, up and right.
            const int row = y + 10;
            int left = x;
            while (left > 0 && screen.pixel(left - 1, row) != background)
                --left;
            int right = x;
            while (right + 1 < screen.width() && screen.pixel(right + 1, row) != background)
                ++right;
            int top = y;
            while (top > 0 && screen.pixel(x - 30, top - 1) != background)
                --top;
            int bottom = y;
            while (bottom + 1 < screen.height() && screen.pixel(x - 30, bottom + 1) != background)
                ++bottom;
            return ShownWindow{QRect(QPoint(left, top), QPoint(right, bottom)), QPoint(x, y)};
        }
    }
    return std::nullopt;
}

QImage westonScreen(const QString &westonWindow)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(westonWindow.toULongLong())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ between two pictures of Weston's screen.
qsizetype pixelsChanged(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return one.width() * one.height();
    qsizetype changed = 0;
    for (int y = 0; y < one.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(other.constScanLine(y));
        for (int x = 0; x < one.width(); ++x)
            changed += a[x] != b[x] ? 1 : 0;
    }
    return changed;
}

// A blinking text cursor changes a few hundred pixels at most; a menu, thousands; a window,
// tens of thousands.
constexpr qsizetype aCursorAtMost = 400;
constexpr qsizetype aMenuAtLeast = 3000;
constexpr qsizetype aWindowAtLeast = 20000;

} // namespace

class TestWaylandCsd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void titleBarIsTheProgramsOwn();
    void entryIsMade();
    void titleBarDoubleClickKeepsTheSize();
    void compositorsMaximiseIsTurnedDown_data();
    void compositorsMaximiseIsTurnedDown();
    void clickWhereTheToolkitPutsMaximise();

private:
    void click(QPoint onScreen, int count = 1);
    QPoint onScreen(QPoint fromRomajiEdit) const { return m_shown.romajiEdit + fromRomajiEdit; }
    void listStillCopies();
    void pressKeys(const QString &keys);
    QByteArray programSaid() const;
    // Waits until Weston's screen holds a new window over what it showed before, and returns it.
    QImage newWindowShown(const QImage &before);

    QString m_weston;
    QProcess m_kanabell;
    QString m_stderrPath;
    ShownWindow m_shown;
};

void TestWaylandCsd::initTestCase()
{
    const QString home = qEnvironmentVariable("WAYLAND_SESSION_HOME");
    m_weston = qEnvironmentVariable("WESTON_X_WINDOW");
    QVERIFY2(!home.isEmpty() && !m_weston.isEmpty(),
             "run this test through wayland/with-weston.sh");
    // The program's side of the protocol on its stderr, to see what it asks of the compositor.
    qputenv("WAYLAND_DEBUG", "client");
    m_stderrPath =
        WindowTest::startInWaylandSession(m_kanabell, home, QStringLiteral(KANABELL_BINARY));
    qunsetenv("WAYLAND_DEBUG");
    QVERIFY(m_kanabell.waitForStarted());
}

void TestWaylandCsd::cleanupTestCase()
{
    if (m_kanabell.state() != QProcess::NotRunning) {
        m_kanabell.kill();
        m_kanabell.waitForFinished();
    }
}

void TestWaylandCsd::click(QPoint point, int count)
{
    QCOMPARE(run(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, m_weston, QString::number(point.x()),
                                QString::number(point.y()), u"click"_s, u"--repeat"_s,
                                QString::number(count), u"1"_s})
                 .exitCode,
             0);
}

void TestWaylandCsd::titleBarIsTheProgramsOwn()
{
    std::optional<ShownWindow> shown;
    QVERIFY2(
        QTest::qWaitFor([&] { return (shown = findWindow(m_weston)).has_value(); }, waitLimitMs),
        "the window did not show");
    m_shown = *shown;
    // The toolkit's title bar comes with a frame around the window; the program's own has none.
    QCOMPARE(m_shown.outline.width(), clientWidth);
    const int fieldInset = m_shown.romajiEdit.x() - m_shown.outline.left(); // 66 and its border
    QVERIFY2(fieldInset >= 66 && fieldInset <= 68, qPrintable(QString::number(fieldInset)));
}

void TestWaylandCsd::entryIsMade()
{
    click(onScreen(hiraEditCentre));
    // Weston reads its key map once, at its start: the keys of the map, not kana.
    QCOMPARE(run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"100"_s, u"kanabell"_s}).exitCode, 0);
    click(onScreen(makeRomajiBtnCentre));
    QVERIFY2(QTest::qWaitFor([] { return paste() == "kanabell\r\nkanabell\r\n"; }, waitLimitMs),
             paste().constData());
}

void TestWaylandCsd::listStillCopies()
{
    QCOMPARE(run(u"wl-copy"_s, {u"other"_s}).exitCode, 0);
    QVERIFY(QTest::qWaitFor([] { return paste() == "other"; }, waitLimitMs));
    click(onScreen(resultMemoFirstLine));
    QVERIFY2(QTest::qWaitFor([] { return paste() == "kanabell"; }, waitLimitMs),
             paste().constData());
    QCOMPARE(m_kanabell.state(), QProcess::Running);
}

void TestWaylandCsd::titleBarDoubleClickKeepsTheSize()
{
    click(QPoint(m_shown.outline.center().x(), m_shown.outline.top() + 12), 2);
    listStillCopies();
    const std::optional<ShownWindow> shown = findWindow(m_weston);
    QVERIFY(shown);
    QCOMPARE(shown->outline.size(), m_shown.outline.size());
    m_shown = *shown;
}

QByteArray TestWaylandCsd::programSaid() const
{
    QFile said(m_stderrPath);
    return said.open(QIODevice::ReadOnly) ? said.readAll() : QByteArray("no stderr file");
}

void TestWaylandCsd::pressKeys(const QString &keys)
{
    QCOMPARE(run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"100"_s, keys}).exitCode, 0);
}

QImage TestWaylandCsd::newWindowShown(const QImage &before)
{
    // Settled: two pictures in a row alike (the window behind, now inactive, shows no cursor).
    QImage previous;
    QImage shown;
    const bool settled = QTest::qWaitFor(
        [&] {
            previous = std::exchange(shown, westonScreen(m_weston));
            return pixelsChanged(shown, before) > aWindowAtLeast &&
                   pixelsChanged(shown, previous) == 0;
        },
        waitLimitMs);
    if (!settled)
        qWarning("no new window showed");
    return shown;
}

void TestWaylandCsd::compositorsMaximiseIsTurnedDown_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("binding");
    QTest::addColumn<QByteArray>("answer");

    // The help window and the version message, by the Help menu's access keys.
    const QStringList windows{u""_s, u"s"_s, u"a"_s};
    const char *const names[] = {"main window", "help window", "version message"};
    for (int i = 0; i < 3; ++i) {
        // Weston's own shortcuts, with the keyboard focus in the window.
        QTest::addRow("%s, maximise", names[i])
            << windows[i] << u"super+shift+m"_s << QByteArray(".unset_maximized()");
        QTest::addRow("%s, full screen", names[i])
            << windows[i] << u"super+shift+f"_s << QByteArray(".unset_fullscreen()");
    }
}

void TestWaylandCsd::compositorsMaximiseIsTurnedDown()
{
    QFETCH(QString, opening);
    QFETCH(QString, binding);
    QFETCH(QByteArray, answer);

    QCOMPARE(m_kanabell.state(), QProcess::Running);
    // Keys go to the X window under the pointer, and in Weston to the window clicked last.
    click(QPoint(m_shown.outline.center().x(), m_shown.outline.top() + 12));
    const QImage mainWindowOnly = westonScreen(m_weston);
    QImage before = mainWindowOnly;
    if (!opening.isEmpty()) {
        // The menu opens while its keys are held: Weston dismisses a menu whose grab does not
        // come with the latest key's serial, and a release that comes first is a later key.
        QCOMPARE(run(u"xdotool"_s, {u"keydown"_s, u"alt+h"_s}).exitCode, 0);
        const bool menuShown = QTest::qWaitFor(
            [&] { return pixelsChanged(westonScreen(m_weston), mainWindowOnly) > aMenuAtLeast; },
            waitLimitMs);
        QCOMPARE(run(u"xdotool"_s, {u"keyup"_s, u"alt+h"_s}).exitCode, 0);
        QVERIFY2(menuShown, "the Help menu did not open");
        pressKeys(opening);
        before = newWindowShown(mainWindowOnly);
        QVERIFY(pixelsChanged(before, mainWindowOnly) > aWindowAtLeast);
    }

    const qsizetype answeredBefore = programSaid().count(answer);
    pressKeys(binding);
    // The program asks the compositor to put the window back, and it is back as it was: at its
    // own size and place, drawn as before.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return m_kanabell.state() != QProcess::Running ||
                            programSaid().count(answer) > answeredBefore;
                 },
                 waitLimitMs),
             "the program did not ask to be put back");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return m_kanabell.state() != QProcess::Running ||
                            pixelsChanged(westonScreen(m_weston), before) <= aCursorAtMost;
                 },
                 waitLimitMs),
             "the window did not come back as it was");
    QCOMPARE(m_kanabell.state(), QProcess::Running);

    if (!opening.isEmpty()) {
        // Closed: no window left over the main window, whose menu bar may still show the
        // Help menu's title as chosen.
        pressKeys(u"Escape"_s);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return pixelsChanged(westonScreen(m_weston), mainWindowOnly) <
                                aMenuAtLeast;
                     },
                     waitLimitMs),
                 "the window did not close");
    }
    listStillCopies();
    const std::optional<ShownWindow> shown = findWindow(m_weston);
    QVERIFY(shown);
    QCOMPARE(shown->outline, m_shown.outline);
    const QByteArray said = programSaid();
    QVERIFY2(!said.contains("error"), said.constData());
}

void TestWaylandCsd::clickWhereTheToolkitPutsMaximise()
{
    // The toolkit's maximise button: 40 pixels in from the right, in the middle of its bar.
    // The program's own bar has its minimise button about there.
    click(QPoint(m_shown.outline.right() - 40, m_shown.outline.top() + 14));
    QVERIFY2(QTest::qWaitFor([&] { return !findWindow(m_weston); }, waitLimitMs),
             "the window was not minimised");
    // Still running, and still the one that offers the last copy.
    QCOMPARE(m_kanabell.state(), QProcess::Running);
    QCOMPARE(paste(), QByteArray("kanabell"));

    const QByteArray said = programSaid();
    QVERIFY2(!said.contains("error"), said.constData());
}

QTEST_MAIN(TestWaylandCsd)
#include "tst_waylandcsd.moc"
