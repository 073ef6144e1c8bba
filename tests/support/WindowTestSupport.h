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

// Runs an outside program to completion (bounded) while this process keeps serving X events, so
// that the program can talk to windows and the clipboard that this process owns.
struct ProgramResult {
    int exitCode = -1; // -1 also when the program crashed
    QByteArray output;
};
ProgramResult runProgram(const QString &program, const QStringList &arguments, int limitMs = 10000);

// Where each thread of a process that should have ended waits, for a failure message: its name
// and the kernel function it sleeps in and, where gdb is installed, its stack.
QString whereProcessWaits(qint64 pid);

// This process's environment as a desktop login hands it to its programs: with a locale. A new
// machine's bare C locale makes newer Qt warn on standard error that it switched to UTF-8.
QProcessEnvironment desktopSessionEnvironment();

// Starts the real program (binary) in a private Wayland session (wayland/with-sway.sh,
// with-weston.sh) as the session's user, the owner of its home, from a copy that user can read
// wherever the build lives; home and runtime folder are the session's, standard error goes to
// home/kanabell.stderr. Returns that file's path.
QString startInWaylandSession(QProcess &program, const QString &home, const QString &binary);

// The name by which this locale knows an installed font family given by its untranslated name
// (IPAPGothic is 「IPA Pゴシック」 in a Japanese locale); empty when no such family is installed.
QString installedFamilyName(const QString &family);

// The system clipboard's content as another program pastes it.
QByteArray pasteFromClipboard(const QString &target = QStringLiteral("UTF8_STRING"));

// The X11 PRIMARY selection's text as another program pastes it; empty when nobody owns it.
QByteArray pasteFromSelection(const QString &target = QStringLiteral("UTF8_STRING"));

// Puts a file's bytes on the system clipboard (or the X11 selection named, e.g. "primary") as
// UTF-8 text held by another program (xclip), and returns once that program owns it: xclip
// returns before it holds it.
void offerThroughClipboard(const QString &fileName,
                           const QString &selection = QStringLiteral("clipboard"));

// Waits for the started program's window to show and gives it the keyboard. Returns the
// window's id, empty when none showed.
QString focusProgramWindow(const QProcess &program);

// The program's shown window whose title matches the pattern (xdotool's); empty while there is
// none.
QString programWindowNamed(const QProcess &program, const QString &titlePattern);

// Types text through the X server, as the keyboard would, into whatever has the keyboard.
// Characters outside the keyboard map (kana) are bound to spare keys for the time of the typing:
// left to itself, xdotool binds a spare key per character and unbinds it right after the key
// press, and a program that reads the keyboard map only after the unbinding (a busy machine is
// enough) gets a key with nothing on it. A binding that stays reaches every program before the
// key presses that use it.
void typeThroughX(const QString &text);

// Gives the window the keyboard, then types text as above. The caller waits for what the keys
// produce (an input method's Latin keys produce nothing in the field before they are committed).
void typeThroughX(QWidget *window, const QString &text);

// Types text into a line edit of this process as above and waits until it has arrived there
// whole (bounded); returns whether it did.
bool typeThroughX(QLineEdit *field, const QString &text);

// Clicks the middle of a widget with the real pointer, through the X server, so that the click
// meets whatever lies on screen there (a modal window's blocking included).
void clickThroughX(QWidget *widget);
// The same with the given X button (1 left, 2 middle, 3 right) at a point of the widget.
void clickThroughX(QWidget *widget, QPoint point, int button);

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

// The text an input method composes in a widget (shown there, not yet committed), as the input
// method last sent it.
class ShownComposition final : public QObject {
public:
    explicit ShownComposition(QWidget *widget) { widget->installEventFilter(this); }
    QString text;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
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
