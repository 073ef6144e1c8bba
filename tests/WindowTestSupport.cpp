/*
 * Works this process's windows and the system clipboard from outside, by running xclip and xdotool
 * as child processes. All of them go through runProgram, which keeps the event loop turning while
 * it waits, so a child can ask for a window or selection owned here without both sides blocking.
 * The typing helpers first give the target window the keyboard. A child that cannot start or
 * finish ends the test through qFatal, while a character lost on its way to a line edit makes
 * typeThroughX return false.
 */
#include "WindowTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace WindowTest {

ProgramResult runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(program));
    // Not waitForFinished(): that would stop this process from answering the X requests
    // the program is waiting on.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000))
        qFatal("%s did not finish", qPrintable(program));
    // QProcess has gathered the output while the loop turned, so reading after the exit gives the
    // whole of it. Standard error is not part of it.
    return {process.exitCode(), process.readAllStandardOutput()};
}

QByteArray pasteFromClipboard(const QString &target)
{
    return runProgram(QStringLiteral("xclip"),
                      {QStringLiteral("-o"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard"), QStringLiteral("-t"), target})
        .output;
}

void offerThroughClipboard(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    // Kept for the comparison below: what a paste returns shows who holds the clipboard, which
    // xclip's exit code does not.
    const QByteArray bytes = file.readAll();
    if (runProgram(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                    fileName})
            .exitCode != 0)
        qFatal("xclip could not take the clipboard");
    // Whoever held the clipboard before keeps it until xclip's background half takes over.
    if (!QTest::qWaitFor([&] { return pasteFromClipboard() == bytes; }, 10000))
        qFatal("xclip did not take the clipboard");
}

void clickThroughX(QWidget *widget)
{
    // xdotool moves the pointer in screen coordinates, so the widget's own centre is mapped first.
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(centre.x()),
                QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
    // xdotool exits once the click is sent. This wait turns the event loop so that the click is
    // handled here before the caller looks at its effect.
    QTest::qWait(50);
}

std::unique_ptr<TMainForm> openMainForm(Platform platform)
{
    auto form = std::make_unique<TMainForm>(std::move(platform));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the main window was not shown");
    return form;
}

MessageBoxCatcher::MessageBoxCatcher()
{
    // The first turn of the event loop after arming is the message box's own loop.
    QTimer::singleShot(0, this, [this] {
        // The timer fires once, so if no message box is modal at that moment, seen stays false and
        // the strings stay empty.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = true;
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
}

QString focusProgramWindow(const QProcess &program)
{
    const ProgramResult search = runProgram(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--pid"), QString::number(program.processId())});
    // The search prints one window id per line; the first is used.
    const QString windowId = QString::fromLatin1(search.output).split(u'\n').first();
    if (!windowId.isEmpty())
        runProgram(QStringLiteral("xdotool"),
                   {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    return windowId;
}

void typeThroughX(QWidget *window, const QString &text)
{
    // The id is taken from the top-level window, because winId() on a child widget would give that
    // child a native window of its own.
    const QString windowId = QString::number(window->window()->winId());
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
}

bool typeThroughX(QLineEdit *field, const QString &text)
{
    const QString windowId = QString::number(field->window()->winId());
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    // Qt learns of the new focus through a later event, and keys sent before it could miss the
    // field.
    if (!QTest::qWaitFor([&] { return field->hasFocus(); }, 5000))
        return false;
    // Text already in the field stays in front, so the cursor must be at its end: with か there,
    // typing な waits for かな.
    QString expected = field->text();
    // Going by code point keeps a surrogate pair together as one typed character.
    for (const uint codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        expected += character;
        bool arrived = false;
        for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
            runProgram(QStringLiteral("xdotool"),
                       {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"),
                        character});
            // A key that arrives at all does so well within this bound, even on a busy machine.
            arrived = QTest::qWaitFor([&] { return field->text() == expected; }, 3000);
        }
        if (!arrived)
            return false;
    }
    return true;
}

} // namespace WindowTest
