// Where Kanabell's windows open on Windows (run under Wine by scripts/windows/test-windows.sh, in
// Wine's virtual desktop, which draws real title bars and borders): each window, its frame
// included, in the centre of the work area; along a side where it is longer than the work area
// (200 % on a 1280x1024 screen is taller), from the work area's edge, its title bar on the
// screen. KANABELL_TEST_DPI, where set, is the DPI the run must have, so that a run at another
// scale cannot pass for it.
#include "Main.h"
#include "startup/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

struct Placement {
    QRect frame;  // the whole window, as Windows has it, in physical pixels
    QRect client; // its inside, without title bar and borders
    QRect work;   // the monitor's work area
    int dpi;
};

Placement placementOf(QWidget &window)
{
    const auto handle = reinterpret_cast<HWND>(window.winId());
    RECT frame{};
    GetWindowRect(handle, &frame);
    RECT client{};
    GetClientRect(handle, &client);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor);
    const auto rect = [](const RECT &r) {
        return QRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
    };
    return {rect(frame), rect(client), rect(monitor.rcWork),
            qRound(96 * window.devicePixelRatioF())};
}

// Along one side of the frame: its centre within 2 of the toolkit's pixels (2 at 96 DPI, 4 at
// 192) of the work area's where it fits (an odd difference cannot be halved, and the frame the
// toolkit computes for the window's style was seen a pixel off the one Wine draws); where it is
// longer, starting at the work area's edge, never before it.
bool placedAlong(int start, int length, int workStart, int workLength, int dpi)
{
    const int slack = 2 * dpi / 96;
    if (length > workLength)
        return start >= workStart && start <= workStart + slack;
    return std::abs(2 * (start - workStart) + length - workLength) <= 2 * slack;
}

} // namespace

class TestPlacementOnWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void centredWithItsFrame_data();
    void centredWithItsFrame();
};

void TestPlacementOnWindows::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"windows", "these tests run on Windows");
    installFontSubstitutions();
}

void TestPlacementOnWindows::centredWithItsFrame_data()
{
    QTest::addColumn<QString>("menuCommand");
    QTest::newRow("main window") << QString();
    QTest::newRow("help window") << QStringLiteral("SoftMenu");
}

void TestPlacementOnWindows::centredWithItsFrame()
{
    QFETCH(QString, menuCommand);
    const auto form = std::make_unique<TMainForm>(Platform::system());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    std::optional<Placement> placement;
    if (menuCommand.isEmpty()) {
        placement = placementOf(*form);
    } else {
        // The help window lives only while its menu command runs: measured while it is open.
        QTimer::singleShot(0, this, [&] {
            QWidget *shown = QApplication::activeModalWidget();
            if (!shown || !QTest::qWaitForWindowExposed(shown))
                return;
            placement = placementOf(*shown);
            shown->close();
        });
        form->findChild<QAction *>(menuCommand)->trigger();
    }
    QVERIFY2(placement, "the window did not open");
    const QString seen = QStringLiteral("frame %1,%2 %3x%4 in work area %5,%6 %7x%8 at %9 dpi")
                             .arg(placement->frame.x())
                             .arg(placement->frame.y())
                             .arg(placement->frame.width())
                             .arg(placement->frame.height())
                             .arg(placement->work.x())
                             .arg(placement->work.y())
                             .arg(placement->work.width())
                             .arg(placement->work.height())
                             .arg(placement->dpi);
    qInfo("%s", qPrintable(seen));
    if (const int dpi = qEnvironmentVariableIntValue("KANABELL_TEST_DPI"))
        QCOMPARE(placement->dpi, dpi);
    // Without a title bar there would be nothing to tell apart.
    QVERIFY2(placement->frame.height() > placement->client.height() + 10, qPrintable(seen));
    const QRect &frame = placement->frame;
    const QRect &work = placement->work;
    QVERIFY2(placedAlong(frame.x(), frame.width(), work.x(), work.width(), placement->dpi),
             qPrintable(seen));
    QVERIFY2(placedAlong(frame.y(), frame.height(), work.y(), work.height(), placement->dpi),
             qPrintable(seen));
}

QTEST_MAIN(TestPlacementOnWindows)
#include "tst_placement_win.moc"
