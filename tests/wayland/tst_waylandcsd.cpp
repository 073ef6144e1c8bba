#include "WindowTestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// The real program in a Wayland session whose compositor draws no title bars (Weston, under
// wayland/with-weston.sh), where the toolkit would draw its own, maximise button included.
// Weston's screen is an X window of the suite's X server: clicks and keys go there through
// xdotool, and the window is found on that screen by its colours; the windows it opens, by what
// it asks of the compositor (its side of the protocol, which WAYLAND_DEBUG writes).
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

// A blinking text cursor changes a few hundred pixels at most; a menu, thousands.
constexpr qsizetype aCursorAtMost = 400;
constexpr qsizetype aMenuAtLeast = 3000;

// A window of the program's own (not a menu) as its side of the Wayland protocol shows it: an
// xdg_toplevel and the wl_surface it is drawn on. Libwayland writes an object as "name@id", or
// as "name#id" from 1.23.
struct ProtocolWindow {
    QString surface;  // "wl_surface[@#]25", a pattern
    QString toplevel; // "xdg_toplevel[@#]31", a pattern
    qsizetype madeAt = 0;
};

QString objectPattern(const QString &interface, const QString &id)
{
    return interface + u"[@#]"_s + id;
}

// The first window the program made in its protocol log from the offset on.
std::optional<ProtocolWindow> windowMade(const QString &said, qsizetype from)
{
    static const QRegularExpression made(
        uR"(-> xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#](\d+)\))"_s);
    const QRegularExpressionMatch toplevel = made.match(said, from);
    if (!toplevel.hasMatch())
        return std::nullopt;
    // The xdg_surface's own line, shortly before, names the wl_surface.
    const QRegularExpression surfaceOf(u"-> xdg_wm_base[@#]\\d+\\.get_xdg_surface\\(new id "_s +
                                       objectPattern(u"xdg_surface"_s, toplevel.captured(1)) +
                                       u", wl_surface[@#](\\d+)\\)"_s);
    const qsizetype surfaceAt = said.lastIndexOf(surfaceOf, toplevel.capturedStart());
    if (surfaceAt < 0)
        return std::nullopt;
    return ProtocolWindow{
        objectPattern(u"wl_surface"_s, surfaceOf.match(said, surfaceAt).captured(1)),
        objectPattern(u"xdg_toplevel"_s, toplevel.captured(2)), toplevel.capturedStart()};
}

// Drawn and on screen: the compositor answered a frame callback of a frame the window drew.
bool presented(const QString &said, const ProtocolWindow &window)
{
    const QRegularExpression frame(u"-> "_s + window.surface +
                                   uR"(\.frame\(new id wl_callback[@#](\d+)\))"_s);
    for (auto frames = frame.globalMatch(said, window.madeAt); frames.hasNext();) {
        const QRegularExpressionMatch requested = frames.next();
        const QRegularExpression done(
            u"\\s"_s + objectPattern(u"wl_callback"_s, requested.captured(1)) + u"\\.done\\("_s);
        if (said.indexOf(done, requested.capturedEnd()) >= 0)
            return true;
    }
    return false;
}

bool toplevelDestroyed(const QString &said, const ProtocolWindow &window)
{
    return said.indexOf(QRegularExpression(u"-> "_s + window.toplevel + uR"(\.destroy\(\))"_s),
                        window.madeAt) >= 0;
}

// What the program and the compositor told each other about the keyboard and the menu's popup
// from `from` on, with a mark at `mark` (where a key was pressed); first, the modifiers held
// before. keyAfterMark: whether any key reached the program after the mark.
struct KeyboardTold {
    QStringList lines;
    bool keyAfterMark = false;
};

KeyboardTold keyboardTold(const QString &said, qsizetype from, qsizetype mark)
{
    KeyboardTold told;
    const qsizetype held = said.lastIndexOf(u".modifiers("_s, from);
    told.lines.append(held < 0 ? u"no modifiers told before"_s
                               : said.mid(held, said.indexOf(u'\n', held) - held));
    const auto keep = [&told](QStringView part, bool afterMark) {
        for (const QStringView line : part.split(u'\n')) {
            if (line.contains(u"wl_keyboard@") || line.contains(u"xdg_popup@") ||
                line.contains(u"get_popup")) {
                told.lines.append(line.trimmed().toString());
                told.keyAfterMark = told.keyAfterMark || (afterMark && line.contains(u".key("));
            }
        }
    };
    keep(QStringView(said).mid(from, mark - from), false);
    told.lines.append(u"(the key pressed)"_s);
    keep(QStringView(said).mid(mark), true);
    return told;
}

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
    QString protocolSaid() const { return QString::fromUtf8(programSaid()); }
    // Waits until the program has made a window of its own since the protocol log's offset and
    // Weston shows it drawn; then returns the window, and Weston's screen once it is still.
    std::optional<ProtocolWindow> newWindowShown(qsizetype logFrom, QImage &screen);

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

std::optional<ProtocolWindow> TestWaylandCsd::newWindowShown(qsizetype logFrom, QImage &screen)
{
    // Found by what the program asks of the compositor, not by its pixels: a plain message box
    // has the colours of the window it lies over.
    std::optional<ProtocolWindow> window;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QString said = protocolSaid();
            if (!window)
                window = windowMade(said, logFrom);
            return window && presented(said, *window);
        },
        waitLimitMs);
    if (!shown) {
        qWarning(window ? "the new window was not drawn" : "no new window was made");
        return std::nullopt;
    }
    // Still: two pictures in a row alike (it redraws as it becomes active, and the window
    // behind, now inactive, shows no cursor).
    QImage previous;
    screen = QImage();
    const bool still = QTest::qWaitFor(
        [&] {
            previous = std::exchange(screen, westonScreen(m_weston));
            return !previous.isNull() && pixelsChanged(screen, previous) == 0;
        },
        waitLimitMs);
    if (!still) {
        qWarning("Weston's screen did not settle");
        return std::nullopt;
    }
    return window;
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
    std::optional<ProtocolWindow> opened;
    if (!opening.isEmpty()) {
        // The menu opens while its keys are held: Weston dismisses a menu whose grab does not
        // come with the latest key's serial, and a release that comes first is a later key.
        const qsizetype logAtMenu = protocolSaid().size();
        QCOMPARE(run(u"xdotool"_s, {u"keydown"_s, u"alt+h"_s}).exitCode, 0);
        const bool menuShown = QTest::qWaitFor(
            [&] { return pixelsChanged(westonScreen(m_weston), mainWindowOnly) > aMenuAtLeast; },
            waitLimitMs);
        QCOMPARE(run(u"xdotool"_s, {u"keyup"_s, u"alt+h"_s}).exitCode, 0);
        QVERIFY2(menuShown, "the Help menu did not open");
        const qsizetype logBefore = protocolSaid().size();
        pressKeys(opening);
        // Under a heavy load the access key has once gone by with the menu left open and no
        // window asked for: a user presses it again, and so does the test, once, saying so.
        const bool asked = QTest::qWaitFor(
            [&] { return windowMade(protocolSaid(), logBefore).has_value(); }, waitLimitMs / 4);
        if (!asked && pixelsChanged(westonScreen(m_weston), mainWindowOnly) > aMenuAtLeast) {
            qWarning("the menu's access key went by with the menu open: pressed again");
            pressKeys(opening);
        }
        opened = newWindowShown(logBefore, before);
        if (!opened) {
            const KeyboardTold told = keyboardTold(protocolSaid(), logAtMenu, logBefore);
            qWarning("%s", qPrintable(told.lines.mid(told.lines.size() - 30).join(u'\n')));
            // Under a heavy load Weston has, in some runs, delivered no key at all to the
            // program once its menu was open, for this row and every one after it, while Alt+H
            // still reached it. A key the program is never given is the compositor's loss, not
            // the program's: the row is skipped, saying so. A key given and not acted on fails.
            if (!told.keyAfterMark)
                QSKIP("Weston gave the program no key after its menu opened (see above)");
        }
        QVERIFY(opened);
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
        QVERIFY2(QTest::qWaitFor([&] { return toplevelDestroyed(protocolSaid(), *opened); },
                                 waitLimitMs),
                 "the window was not closed");
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return pixelsChanged(westonScreen(m_weston), mainWindowOnly) <
                                aMenuAtLeast;
                     },
                     waitLimitMs),
                 "the window stayed on screen");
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
