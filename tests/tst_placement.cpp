// Where the windows open under an X11 window manager that frames them after they are shown
// (run by with-window-manager.sh): each window, title bar and borders included, in the centre
// of the screen's work area.
#include "Main.h"
#include "platform/Fonts.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace WindowTest;

namespace {

bool framed(const QWidget &window)
{
    return window.frameGeometry().height() > window.geometry().height();
}

// Within a pixel, since an odd difference cannot be halved.
bool centred(const QWidget &window)
{
    const QPoint off =
        window.frameGeometry().center() - window.screen()->availableGeometry().center();
    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
}

QString placementText(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    const QRect work = window.screen()->availableGeometry();
    return QStringLiteral("frame %1,%2 %3x%4, inside %5,%6 %7x%8, work area %9x%10")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(inside.x())
        .arg(inside.y())
        .arg(inside.width())
        .arg(inside.height())
        .arg(work.width())
        .arg(work.height());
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
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "the window tests need an X server");
    installFontSubstitutions();
}

void TestPlacement::centredWithItsFrame_data()
{
    QTest::addColumn<QString>("menuCommand");
    QTest::newRow("main window") << QString();
    QTest::newRow("help window") << QStringLiteral("SoftMenu");
}

void TestPlacement::centredWithItsFrame()
{
    QFETCH(QString, menuCommand);
    const auto form = openMainForm();
    // The window manager frames the window some time after it is shown.
    const auto framedAndCentred = [](const QWidget &window) {
        return QTest::qWaitFor([&] { return framed(window) && centred(window); }, 10000);
    };
    if (menuCommand.isEmpty()) {
        QVERIFY2(framedAndCentred(*form), qPrintable(placementText(*form)));
        return;
    }
    // The help window lives only while its menu command runs: checked while it is open.
    bool opened = false;
    bool placed = false;
    QString placement;
    QTimer::singleShot(0, this, [&] {
        QWidget *shown = QApplication::activeModalWidget();
        if (!shown || !QTest::qWaitForWindowExposed(shown))
            return;
        opened = true;
        placed = framedAndCentred(*shown);
        placement = placementText(*shown);
        shown->close();
    });
    form->findChild<QAction *>(menuCommand)->trigger();
    QVERIFY2(opened, "the help window did not open");
    QVERIFY2(placed, qPrintable(placement));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
