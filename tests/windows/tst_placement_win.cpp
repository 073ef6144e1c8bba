// Where Kanabell's windows open on Windows (run under Wine by scripts/windows/test-windows.sh, in
// Wine's virtual desktop, which draws real title bars and borders): each window, its frame
// included, in the centre of the work area.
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
    return {rect(frame), rect(client), rect(monitor.rcWork)};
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
    const QString seen = QStringLiteral("frame %1,%2 %3x%4 in work area %5,%6 %7x%8")
                             .arg(placement->frame.x())
                             .arg(placement->frame.y())
                             .arg(placement->frame.width())
                             .arg(placement->frame.height())
                             .arg(placement->work.x())
                             .arg(placement->work.y())
                             .arg(placement->work.width())
                             .arg(placement->work.height());
    // Without a title bar there would be nothing to tell apart.
    QVERIFY2(placement->frame.height() > placement->client.height() + 10, qPrintable(seen));
    // Within 2 pixels: an odd difference cannot be halved, and the frame the toolkit computes
    // for the window's style was seen a pixel off the one Wine draws.
    const QPoint off = placement->frame.center() - placement->work.center();
    QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2, qPrintable(seen));
}

QTEST_MAIN(TestPlacementOnWindows)
#include "tst_placement_win.moc"
