/*
 * Lets tests act on windows from outside, through the X server and tools such as xdotool and
 * xclip, instead of through calls within the process. Helpers that wait for a tool share one
 * runner, which keeps this process's event loop turning because the window or clipboard the tool
 * asks about may belong to this very process. Typing gives the window the keyboard, binds missing
 * characters to free keys, waits for the server to take the bindings, and only then lets xdotool
 * press them. A tool that cannot start or does not finish ends the test run through qFatal.
 */
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace WindowTest {

QProcessEnvironment desktopSessionEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty variable counts as unset here, as it does in the locale rules. LANG has the lowest
    // rank of the three, so it takes effect exactly when the other two say nothing.
    const bool localeSet = !environment.value(QStringLiteral("LC_ALL")).isEmpty() ||
                           !environment.value(QStringLiteral("LC_CTYPE")).isEmpty() ||
                           !environment.value(QStringLiteral("LANG")).isEmpty();
    if (!localeSet)
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

QString startInWaylandSession(QProcess &program, const QString &home, const QString &binary)
{
    // The owner of the home folder stands for the session's user; both the copy's ownership and
    // the setpriv call below follow from it.
    const QFileInfo homeInfo(home);
    const QString copy = home + QStringLiteral("/kanabell");
    // QFile::copy() does not overwrite, so a copy left by an earlier start has to go first.
    QFile::remove(copy);
    if (!QFile::copy(binary, copy) ||
        ::chown(QFile::encodeName(copy).constData(), homeInfo.ownerId(), homeInfo.groupId()) != 0)
        qFatal("the program could not be handed to the session's user");

    QProcessEnvironment environment = desktopSessionEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // What a Wayland desktop's login gives its programs; an X server (Xwayland on a desktop,
    // the suite's Xvfb here) may be there as well.
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // A platform chosen for the test process would be inherited and keep the program from choosing
    // by its session.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home);
    const QString stderrPath = home + QStringLiteral("/kanabell.stderr");
    program.setStandardErrorFile(stderrPath);
    program.setStandardOutputFile(QProcess::nullDevice());
    QStringList command{copy};
    // Only needed when the tests run as another user than the session's. With a home owned by
    // 1000:1000 the command becomes "setpriv --reuid=1000 --regid=1000 --clear-groups", then the
    // copy. setpriv replaces itself with the program, so the QProcess's process id is the
    // program's own.
    if (homeInfo.ownerId() != ::geteuid()) {
        command = QStringList{QStringLiteral("setpriv"),
                              QStringLiteral("--reuid=%1").arg(homeInfo.ownerId()),
                              QStringLiteral("--regid=%1").arg(homeInfo.groupId()),
                              QStringLiteral("--clear-groups")} +
                  command;
    }
    // The second argument is bound by reference, so it holds the list without its first entry
    // whichever argument is evaluated first. The call does not wait; the caller has to see whether
    // the program came up.
    program.start(command.takeFirst(), command);
    return stderrPath;
}

// Not starting or overrunning the limit is fatal, but a failing exit status is only returned, so a
// caller that depends on the tool's success must check exitCode.
ProgramResult runProgram(const QString &program, const QStringList &arguments, int limitMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(program));
    // Not waitForFinished(): that would stop this process from answering the X requests
    // the program is waiting on.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, limitMs))
        qFatal("%s did not finish", qPrintable(program));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

QString whereProcessWaits(qint64 pid)
{
    // The kernel keeps one folder per thread here, named by the thread's id.
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(pid);
    QStringList threads;
    for (const QString &thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Gives an empty string for a file that cannot be opened, for instance because the thread
        // ended after the folder was listed.
        const auto read = [&](const QString &name) {
            QFile file(tasks + thread + u'/' + name);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                                  : QString();
        };
        threads << read(QStringLiteral("comm")) + QStringLiteral(" in ") +
                       read(QStringLiteral("wchan"));
    }
    QString where = threads.join(QStringLiteral(", "));
    if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) {
        // Without -batch gdb would stay at its prompt and run into the limit; -nx keeps a user's
        // gdb start-up files from changing the output. Each stack is cut at 30 frames.
        const QStringList stacks{
            QStringLiteral("-p"),  QString::number(pid),  QStringLiteral("-batch"),
            QStringLiteral("-nx"), QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30")};
        where += u'\n' + QString::fromUtf8(runProgram(QStringLiteral("gdb"), stacks, 60000).output);
    }
    return where;
}

QString installedFamilyName(const QString &family)
{
    // Font configuration names a family in the user's language where the font has such a name;
    // the untranslated name still finds it.
    if (!QFontDatabase::hasFamily(family))
        return {};
    // QFontInfo tells the family of the font really matched, where QFont::family() would only
    // repeat the name asked for.
    return QFontInfo(QFont(family)).family();
}

QByteArray pasteFromClipboard(const QString &target)
{
    // This process may own the clipboard itself and must then answer xclip's request, which works
    // because runProgram() keeps handling events.
    return runProgram(QStringLiteral("xclip"),
                      {QStringLiteral("-o"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard"), QStringLiteral("-t"), target})
        .output;
}

QByteArray pasteFromSelection(const QString &target)
{
    return runProgram(QStringLiteral("xclip"),
                      {QStringLiteral("-o"), QStringLiteral("-selection"),
                       QStringLiteral("primary"), QStringLiteral("-t"), target})
        .output;
}

void offerThroughClipboard(const QString &fileName, const QString &selection)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    const QByteArray bytes = file.readAll();
    // The exit status covers only the half of xclip that returns at once; the wait below covers
    // the half that stays behind to serve the data.
    if (runProgram(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), selection, QStringLiteral("-i"), fileName})
            .exitCode != 0)
        qFatal("xclip could not take the clipboard");
    // Whoever held the clipboard before keeps it until xclip's background half takes over.
    const auto offered = [&] {
        // Any selection name other than "primary" is checked against the clipboard.
        return selection == u"primary" ? pasteFromSelection() : pasteFromClipboard();
    };
    // Each round runs xclip again and compares all bytes, so older content held by another owner
    // does not end the wait.
    if (!QTest::qWaitFor([&] { return offered() == bytes; }, 10000))
        qFatal("xclip did not take the clipboard");
}

void clickThroughX(QWidget *widget)
{
    clickThroughX(widget, widget->rect().center(), 1);
}

void clickThroughX(QWidget *widget, QPoint point, int button)
{
    // xdotool moves the pointer in screen coordinates, so the widget's own point has to be
    // translated first.
    const QPoint global = widget->mapToGlobal(point);
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(global.x()),
                QString::number(global.y()), QStringLiteral("click"), QString::number(button)});
    // Gives the click time to arrive through the event loop. Nothing confirms the arrival, so a
    // caller with a slow reaction to check should wait for that itself.
    QTest::qWait(50);
}

std::unique_ptr<TMainForm> openMainForm(Platform platform)
{
    auto form = std::make_unique<TMainForm>(std::move(platform));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the main window was not shown");
    // Keys, and the menu bar's Alt shortcuts above all, reach only the active window, and on a
    // busy machine the window becomes active some time after it is on screen.
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qFatal("the main window did not get the keyboard");
    return form;
}

MessageBoxCatcher::MessageBoxCatcher()
{
    // The first turn of the event loop after arming is the message box's own loop.
    QTimer::singleShot(0, this, [this] {
        // Looks once only. With no modal widget, or one that is not a message box, nothing is
        // closed and seen stays false.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = true;
            caption = box->windowTitle();
            text = box->text();
            // Ends the box's own event loop, so the code under test goes on after it.
            box->accept();
        }
    });
}

namespace {

// Gives an X window the keyboard and returns once the server has done so.
void focusWindow(const QString &windowId)
{
    runProgram(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
}

} // namespace

QString focusProgramWindow(const QProcess &program)
{
    // --sync makes xdotool wait until a visible window turns up, which runProgram() bounds at its
    // default of ten seconds.
    const ProgramResult search = runProgram(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--pid"), QString::number(program.processId())});
    // xdotool prints one id per line and the first is taken. Splitting empty output still yields
    // one empty string, so first() has an element to return.
    const QString windowId = QString::fromLatin1(search.output).split(u'\n').first();
    if (!windowId.isEmpty())
        focusWindow(windowId);
    return windowId;
}

QString programWindowNamed(const QProcess &program, const QString &titlePattern)
{
    // --all: of the program and of that title, where xdotool's default takes either.
    const ProgramResult search =
        runProgram(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--all"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(program.processId()), QStringLiteral("--name"), titlePattern});
    return QString::fromLatin1(search.output).split(u'\n').first();
}

namespace {

xcb_connection_t *xConnection()
{
    // The connection is Qt's own and is only borrowed, so nobody here may close it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        qFatal("typing through X needs the xcb platform");
    return x11->connection();
}

// Waits until the X server has carried out every request sent so far.
void syncWithServer(xcb_connection_t *connection)
{
    // The server handles one connection's requests in order, so the reply to this harmless query
    // proves that the earlier ones are done. The reply is allocated with malloc and belongs to the
    // caller.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// X's rule for characters as key symbols: the code point plus 0x01000000, so か (U+304B) becomes
// 0x0100304B.
constexpr quint32 unicodeKeysym(char32_t character)
{
    return 0x01000000u | character;
}

// Binds every character of a text that is not in the keyboard map to a key with nothing on it,
// for as long as it lives.
class TypingKeys final {
public:
    explicit TypingKeys(const QString &text);
    ~TypingKeys();
    TypingKeys(const TypingKeys &) = delete;
    TypingKeys &operator=(const TypingKeys &) = delete;

private:
    // The keys taken so far, in order; the destructor empties exactly these.
    std::vector<quint8> boundKeys;
    // How many symbols the map holds per key. Each request must send that many, so the destructor
    // needs it again.
    int symbolsPerKey = 0;
};

TypingKeys::TypingKeys(const QString &text)
{
    xcb_connection_t *connection = xConnection();
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const quint8 firstKey = setup->min_keycode;
    // Both ends count: key codes 8 to 255 make 248 keys.
    const int keyCount = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, firstKey, keyCount), nullptr);
    if (!map)
        qFatal("cannot read the keyboard map");
    symbolsPerKey = map->keysyms_per_keycode;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map);
    // Searches the whole table, all symbols of all keys. It points into the reply, so it must not
    // be used once map is freed.
    const auto inMap = [&](quint32 keysym) {
        return std::find(symbols, symbols + keyCount * symbolsPerKey, keysym) !=
               symbols + keyCount * symbolsPerKey;
    };
    std::vector<quint8> freeKeys;
    for (int key = keyCount - 1; key >= 0; --key) {
        const xcb_keysym_t *own = symbols + key * symbolsPerKey;
        // A key is free only if every one of its symbols is empty, shifted ones included. The keys
        // are collected from the highest code down.
        if (std::all_of(own, own + symbolsPerKey, [](xcb_keysym_t s) { return s == 0; }))
            freeKeys.push_back(quint8(firstKey + key));
    }

    std::vector<quint32> wanted;
    for (const char32_t character : text.toUcs4()) {
        const quint32 keysym = unicodeKeysym(character);
        // ASCII characters are left to the existing map, and a repeated character needs only one
        // key: がっがっ takes two keys, not four.
        if (character > 0x7e && !inMap(keysym) &&
            std::find(wanted.begin(), wanted.end(), keysym) == wanted.end())
            wanted.push_back(keysym);
    }
    std::free(map);
    // Checked before the first binding, so the keyboard map is still unchanged when the run ends
    // here.
    if (wanted.size() > freeKeys.size())
        qFatal("not enough free keys to type %s", qPrintable(text));

    for (const quint32 keysym : wanted) {
        // One key is appended to boundKeys per round, so its size is also the index of the next
        // free key.
        const quint8 key = freeKeys[boundKeys.size()];
        // The same character with and without Shift.
        std::vector<xcb_keysym_t> onKey(symbolsPerKey, 0);
        onKey[0] = keysym;
        if (symbolsPerKey > 1)
            onKey[1] = keysym;
        xcb_change_keyboard_mapping(connection, 1, key, quint8(symbolsPerKey), onKey.data());
        boundKeys.push_back(key);
    }
    // xdotool has a connection of its own, so without this wait it could read the keyboard map
    // before the bindings are in it.
    syncWithServer(connection);
}

TypingKeys::~TypingKeys()
{
    xcb_connection_t *connection = xConnection();
    // Only keys that were empty before get bound, so writing empty symbols restores the former
    // map.
    const std::vector<xcb_keysym_t> nothing(symbolsPerKey, 0);
    for (const quint8 key : boundKeys)
        xcb_change_keyboard_mapping(connection, 1, key, quint8(symbolsPerKey), nothing.data());
    syncWithServer(connection);
}

} // namespace

void typeThroughX(const QString &text)
{
    // Must stay alive until runProgram() returns, that is until xdotool has pressed its last key.
    // At about 80 ms a character the ten-second limit leaves room for little more than a hundred
    // characters.
    const TypingKeys keys(text);
    // xdotool reads its argument in the locale's encoding; a new machine's locale is plain C.
    runProgram(QStringLiteral("env"),
               {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("xdotool"), QStringLiteral("type"),
                QStringLiteral("--delay"), QStringLiteral("80"), text});
}

void typeThroughX(QWidget *window, const QString &text)
{
    // Only a top-level window can take the X keyboard focus usefully, so a child widget is
    // replaced by the window it sits in.
    focusWindow(QString::number(window->window()->winId()));
    typeThroughX(text);
}

bool typeThroughX(QLineEdit *field, const QString &text)
{
    // Taken before typing starts. The text is expected at the end of what the field holds, so the
    // cursor has to be there.
    const QString expected = field->text() + text;
    typeThroughX(field->window(), text);
    return QTest::qWaitFor([&] { return field->text() == expected; }, 10000);
}

bool ShownComposition::eventFilter(QObject *watched, QEvent *event)
{
    // Each event carries the whole composition, so the text is replaced, not extended, and becomes
    // empty when the composition ends.
    if (event->type() == QEvent::InputMethod)
        text = static_cast<const QInputMethodEvent *>(event)->preeditString();
    // The base class lets the event through, so the widget still handles the input itself.
    return QObject::eventFilter(watched, event);
}

} // namespace WindowTest
