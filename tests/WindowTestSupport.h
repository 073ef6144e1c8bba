#pragma once

#include "Main.h"

#include <QByteArray>
#include <QLineEdit>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <memory>

// Helpers for tests that drive the real window on a real X server.
namespace WindowTest {

// Runs an outside program to completion while this process keeps serving X events, so that
// the program can talk to windows and the clipboard that this process owns.
struct ProgramResult {
    int exitCode = -1;
    QByteArray output;
};
ProgramResult runProgram(const QString &program, const QStringList &arguments);

// The system clipboard's content as another program pastes it.
QByteArray pasteFromClipboard(const QString &target = QStringLiteral("UTF8_STRING"));

// Puts a file's bytes on the system clipboard as UTF-8 text held by another program (xclip),
// and returns once that program owns the clipboard: xclip returns before it holds it.
void offerThroughClipboard(const QString &fileName);

// Waits for the started program's window to show and gives it the keyboard. Returns the
// window's id, empty when none showed.
QString focusProgramWindow(const QProcess &program);

// Types text into the focused window through the X server, as the keyboard would. For keys of
// the keyboard map (an input method's Latin keys); the caller waits for what they produce.
void typeThroughX(QWidget *window, const QString &text);

// Types text into a line edit of this process through the X server, one character at a time,
// and returns whether it arrived there whole. A character outside the keyboard map is typed
// through a key that xdotool binds for that character and unbinds right after; when this
// process reads the keyboard map only after the unbinding (on a busy machine), the key
// produces nothing. Such a character is typed again, a few times at most.
bool typeThroughX(QLineEdit *field, const QString &text);

// Clicks the middle of a widget with the real pointer, through the X server, so that the click
// meets whatever lies on screen there (a modal window's blocking included).
void clickThroughX(QWidget *widget);

// A main window shown on screen, with the keyboard.
std::unique_ptr<TMainForm> openMainForm(Platform platform = Platform::system());

// A clock and locale set by the test, so that any moment can be saved at. Starts at
// 2025/11/11 15:44:03 in Japanese, written as UTF-8.
class FixedSaveEnvironment final : public SaveEnvironment {
public:
    QDateTime now() const override { return moment; }
    QString timeLocale() const override { return locale; }
    QByteArray codeset() const override { return characterSet; }

    QDateTime moment{QDate(2025, 11, 11), QTime(15, 44, 3)};
    QString locale = QStringLiteral("ja_JP");
    QByteArray characterSet = QByteArrayLiteral("UTF-8");
};

// A clipboard that another program holds open.
class BusyClipboard final : public Clipboard {
public:
    std::optional<QString> setText(const QString &) override { return QStringLiteral("(busy)"); }
};

// Watches for the next modal message box: once the code under test opens one, keeps its
// caption and text and closes it. Arm it right before the action that may open the box.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher();
    bool seen = false;
    QString caption;
    QString text;
};

// Finds a child widget by its object name; fails the test when it is missing.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child widget named %s", name);
    return found;
}

} // namespace WindowTest
