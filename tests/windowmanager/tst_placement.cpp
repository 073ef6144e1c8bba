// Where the real program's windows open under an X11 window manager that frames them (run by
// with-window-manager.sh): each window, title bar and borders included, in the centre of the
// work area, as another program on the same display sees it.
#include "WindowTestSupport.h"

#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <optional>

#include <signal.h>

using namespace Qt::StringLiterals;
using namespace WindowTest;

namespace {

// The numbers after "NAME(TYPE) = " in xprop's answer; empty where the property is missing.
QList<int> propertyNumbers(const QStringList &window, const QString &property)
{
    const QByteArray output =
        runProgram(u"xprop"_s, window + QStringList{property}).output.trimmed();
    const qsizetype equals = output.indexOf(" = ");
    QList<int> numbers;
    if (equals < 0)
        return numbers;
    for (const QByteArray &number : output.mid(equals + 3).split(','))
        numbers.append(number.trimmed().toInt());
    return numbers;
}

// What xwininfo says after "LABEL:"; -1 where it says nothing.
int windowInfo(const QByteArray &info, const QByteArray &label)
{
    for (const QByteArray &line : info.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const QByteArray prefix = label + ':';
        if (trimmed.startsWith(prefix))
            return trimmed.mid(prefix.size()).trimmed().toInt();
    }
    return -1;
}

struct Placement {
    QRect frame;
    QRect workArea;
    QString text;
};

// The window's outer rectangle once the manager shows it framed: its inside, where the server
// has it, grown by the frame the manager announces on it.
std::optional<Placement> framedPlacement(const QString &window)
{
    const QByteArray info = runProgram(u"xwininfo"_s, {u"-id"_s, window}).output;
    if (!info.contains("Map State: IsViewable"))
        return std::nullopt;
    const QList<int> extents = propertyNumbers({u"-id"_s, window}, u"_NET_FRAME_EXTENTS"_s);
    const QList<int> workArea = propertyNumbers({u"-root"_s}, u"_NET_WORKAREA"_s);
    if (extents.size() != 4 || workArea.size() < 4)
        return std::nullopt;
    const QRect inside(windowInfo(info, "Absolute upper-left X"),
                       windowInfo(info, "Absolute upper-left Y"), windowInfo(info, "Width"),
                       windowInfo(info, "Height"));
    // Left, right, top, bottom.
    const QRect frame = inside.adjusted(-extents[0], -extents[2], extents[1], extents[3]);
    const QRect work(workArea[0], workArea[1], workArea[2], workArea[3]);
    return Placement{
        frame, work,
        u"frame %1,%2 %3x%4 (extents %5,%6,%7,%8), work area %9,%10 %11x%12"_s.arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(extents[0])
            .arg(extents[1])
            .arg(extents[2])
            .arg(extents[3])
            .arg(work.x())
            .arg(work.y())
            .arg(work.width())
            .arg(work.height())};
}

// Within 2 pixels on each axis (centres doubled, so that odd sizes need no rounding).
bool centred(const Placement &placement)
{
    const QRect &frame = placement.frame;
    const QRect &work = placement.workArea;
    return std::abs((2 * frame.x() + frame.width()) - (2 * work.x() + work.width())) <= 4 &&
           std::abs((2 * frame.y() + frame.height()) - (2 * work.y() + work.height())) <= 4;
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void centredWithItsFrame_data();
    void centredWithItsFrame();
};

void TestPlacement::initTestCase()
{
    QVERIFY2(runProgram(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s})
                 .output.contains("window id"),
             "no window manager runs on this display");
}

void TestPlacement::centredWithItsFrame_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("main window") << u"^Kanabell$"_s;
    QTest::newRow("help window") << u"^ヘルプ$"_s;
}

void TestPlacement::centredWithItsFrame()
{
    QFETCH(QString, title);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.setProcessEnvironment(desktopSessionEnvironment());
    program.start(QStringLiteral(KANABELL_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY(!focusProgramWindow(program).isEmpty());

    QString window = programWindowNamed(program, title);
    const auto shown = [&] { return !(window = programWindowNamed(program, title)).isEmpty(); };
    // The help window from the Help menu by its access keys; the keys again if they were lost.
    for (int tries = 0; tries < 4 && window.isEmpty(); ++tries) {
        runProgram(u"xdotool"_s, {u"key"_s, u"alt+h"_s, u"s"_s});
        if (QTest::qWaitFor(shown, 3000))
            break;
    }
    QVERIFY2(!window.isEmpty(), qPrintable(title + u" did not open"_s));

    // The manager frames and maps the window in its own time.
    QString last = u"never shown framed"_s;
    const bool placed = QTest::qWaitFor(
        [&] {
            const auto placement = framedPlacement(window);
            if (placement)
                last = placement->text;
            return placement && centred(*placement);
        },
        20000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 10000));
    QVERIFY2(placed, qPrintable(last));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
