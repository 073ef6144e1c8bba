#include "Main.h"
#include "startup/Fonts.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace WindowTest;

// The window in this process, under wayland/with-sway.sh: copies the compositor drops are
// reported, not passed off as done.
class TestWaylandClipboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void droppedCopyIsReported();
};

void TestWaylandClipboard::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"wayland",
             "run this test with -platform wayland through wayland/with-sway.sh");
    installFontSubstitutions();
}

void TestWaylandClipboard::droppedCopyIsReported()
{
    const auto form = openMainForm();
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == form->windowHandle(), 10000);
    child<QLineEdit>(form.get(), "HiraEdit")->setText(QStringLiteral("がっこう"));

    // The report is a modal box that the click's handler waits on; close it once it shows.
    QString reported;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            reported = box->text();
            box->accept();
        }
    });
    watch.start();
    // A click made inside this process: the compositor never saw it, no input serial backs
    // the copy, and the compositor drops it while the toolkit counts the clipboard as ours.
    QTest::mouseClick(child<QPushButton>(form.get(), "MakeRomajiBtn"), Qt::LeftButton);
    watch.stop();

    QCOMPARE(reported, u"クリップボード （デスクトップが受け付けませんでした） を開けません");
    QCOMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), u"gakkou");
    QCOMPARE(form->resultText(), QString()); // not recorded as copied
    const ProgramResult paste =
        runProgram(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
    QVERIFY2(paste.exitCode != 0, paste.output.constData()); // nothing reached other programs
}

QTEST_MAIN(TestWaylandClipboard)
#include "tst_waylandclipboard.moc"
