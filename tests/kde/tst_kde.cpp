// The real program inside a private headless KDE Plasma session (kde/with-kde.sh): KWin on
// Wayland with Xwayland, fcitx5 with Mozc as KWin's input method, Klipper. The program runs
// natively and under Xwayland, each with Qt's own way to the input method (text-input on
// Wayland, none at all on X11) and with Qt's fcitx5 plugin. Keys and clicks go through KWin's
// fake input, window actions and geometry through KWin scripts, screenshots through KWin; the
// window's fields are read as a screen reader reads them (the accessibility bus), fcitx5's
// state from its controller, Klipper's history from its D-Bus call and its files.
#include "AccessibleReader.h"
#include "AccessibleRef.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <linux/input-event-codes.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitLimitMs = 20000;
constexpr int answerLimitMs = 5000;

QString kanabellBinary;
QString inputClientBinary;
QString otherFieldBinary;

// How the program is run: natively or through Xwayland, with or without Qt's fcitx5 plugin.
struct Way {
    QString platform;
    bool fcitxModule = false;
    // Under Xwayland without the plugin Qt 6 has no way to any input method (no XIM).
    bool hasInputMethod() const { return platform == u"wayland" || fcitxModule; }
};

// The table's columns, and a row for each way (that has an input method, where asked) and
// each detail given.
void addWayRows(bool onlyWithInputMethod, const QStringList &details = {QString()})
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("fcitxModule");
    QTest::addColumn<QString>("detail");
    const QList<std::pair<const char *, Way>> ways = {
        {"Wayland", {u"wayland"_s, false}},
        {"Wayland, fcitx plugin", {u"wayland"_s, true}},
        {"Xwayland", {u"xcb"_s, false}},
        {"Xwayland, fcitx plugin", {u"xcb"_s, true}},
    };
    for (const auto &[name, way] : ways) {
        if (onlyWithInputMethod && !way.hasInputMethod())
            continue;
        for (const QString &detail : details) {
            const QByteArray row =
                detail.isEmpty() ? QByteArray(name) : QByteArray(name) + ", " + detail.toUtf8();
            QTest::newRow(row.constData()) << way.platform << way.fcitxModule << detail;
        }
    }
}

Way wayOfTheRow()
{
    return {*static_cast<QString *>(QTest::qData("platform", qMetaTypeId<QString>())),
            *static_cast<bool *>(QTest::qData("fcitxModule", qMetaTypeId<bool>()))};
}

// Through KWin's text input (no fcitx5 plugin) keys go from KWin to fcitx5, past the program.
bool throughTextInput(const Way &way)
{
    return way.platform == u"wayland" && !way.fcitxModule;
}

int plasmaVersion()
{
    return qEnvironmentVariableIntValue("KDE_SESSION_VERSION");
}

QByteArray describe(const QRect &rect)
{
    return QByteArray::number(rect.x()) + ',' + QByteArray::number(rect.y()) + ' ' +
           QByteArray::number(rect.width()) + 'x' + QByteArray::number(rect.height());
}

QRect rectFrom(const QJsonObject &object)
{
    return {object.value("x"_L1).toInt(), object.value("y"_L1).toInt(),
            object.value("width"_L1).toInt(), object.value("height"_L1).toInt()};
}

QString sessionHome()
{
    return qEnvironmentVariable("KDE_SESSION_HOME");
}

} // namespace

class TestKde : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void keepsItsSizeAgainstKWin_data();
    void keepsItsSizeAgainstKWin();
    void typesHiraganaFromTheStart_data();
    void typesHiraganaFromTheStart();
    void turnsMozcToHiraganaAndBack_data();
    void turnsMozcToHiraganaAndBack();
    void keysRightAfterTheClickAreHiragana_data();
    void keysRightAfterTheClickAreHiragana();
    void clickPutsTheCaretWithoutSelecting_data();
    void clickPutsTheCaretWithoutSelecting();
    void candidateWindowAtTheCaret_data();
    void candidateWindowAtTheCaret();
    void klipperKeepsNoPassword_data();
    void klipperKeepsNoPassword();

private:
    // Runs JavaScript in KWin as a script of its own; the value of BODY's last return, through
    // JSON.
    QJsonValue kwin(const QString &body);
    // The program's main window as KWin has it; empty while there is none.
    QJsonObject window(const QProcess &program);
    void startProgram(QProcess &program, const QString &binary, const Way &way,
                      const QString &stderrName);
    // Starts the program and waits until its window has the focus, with its fields found.
    void startKanabell(const Way &way);
    // Sends one line of commands to KWin's fake input and waits until KWin has handled them.
    void input(const QString &commands);
    void click(QPoint point);
    QPoint clientOrigin(const QProcess &program);

    QDBusMessage call(const Ref &ref, const QString &interface, const QString &method,
                      const QVariantList &arguments = {}) const
    {
        return m_reader.call(ref, interface, method, arguments);
    }
    QVariant property(const Ref &ref, const QString &interface, const QString &name) const
    {
        return m_reader.property(ref, interface, name);
    }
    QList<Ref> children(const Ref &ref) const { return m_reader.children(ref); }
    QString name(const Ref &ref) const { return m_reader.name(ref); }
    QString text(const Ref &ref) const { return m_reader.text(ref); }
    bool hasFocus(const Ref &widget) const;
    std::optional<Ref> findInProgram(const QString &wanted) const;
    // Where a widget, or one character of a text, lies on the screen.
    QRect onScreen(const Ref &ref);
    QRect characterOnScreen(const Ref &ref, int offset);
    void clickUntilFocused(const Ref &widget, QPoint point);

    int fcitxState() const;
    // The program whose context fcitx5 has focused, as its controller names it: empty for
    // KWin's text-input context, which fcitx5 names after no program.
    std::optional<QString> fcitxFocusedProgram() const;
    // Waits until a program that was given the focus types through the input method: fcitx5
    // has focused its context (Qt's fcitx5 plugin), or it has asked KWin for text input once
    // more than the count given (Wayland's text input; see textInputEnables()). For the
    // window's field also until fcitx5 is on, as the field turns it on: what a user sees by
    // the input method's indicator before typing.
    void waitUntilTyping(const QProcess &program, const QString &stderrName, int enablesBefore);
    bool typingIn(const QProcess &program, const QString &stderrName, int enablesBefore) const;
    // Clicks into the other program's field until it types through the input method (bounded):
    // an X11 window that KWin has just activated was seen, under load, to keep its field out of
    // fcitx5's focus after the click. Each click goes DIRECTION steps beside the one before;
    // for Wayland's text input see waitUntilTyping().
    void clickIntoOtherField(QPoint at, int direction, int enablesBefore);
    int textInputEnables(const QString &stderrName) const;
    QString fcitxInputMethod() const;
    // fcitx5's state, its input method and its contexts, for a failure's message.
    QByteArray fcitxReport() const;
    // Starts another program's field the same way as the window, out of the window's way, with
    // the focus; the two points to click into it (see there).
    std::pair<QPoint, QPoint> startOtherField();
    // Makes the other program's field type in the mode named, and checks it does.
    void setOtherFieldMode(const QString &mode, const QString &typedA);
    QString otherFieldText();
    // What the other program's field reported of focus, selection and the mouse, for a failure.
    QByteArray otherFieldEvents() const;
    // Waits until the field holds a text (an input method commits a composition whole), and
    // fails with what it holds and fcitx5's state unless that is the text expected.
    void verifyTyped(const Ref &field, const QString &expected);

    std::optional<QImage> screenshot(QString *whyNot);
    QStringList klipperHistory() const;
    QByteArray klipperFiles() const;
    void copyAsAnotherProgram(const QString &text);
    // What the clipboard holds as text, read as another program reads it.
    QString clipboardText();

    Way m_way;
    QDBusConnection m_accessibility{QString()};
    AccessibleReader m_reader{m_accessibility, answerLimitMs};
    QProcess m_kanabell;
    QProcess m_other;
    QProcess m_input;
    // Another program's copies, in turn: each new one replaces the one before (see
    // copyAsAnotherProgram()).
    std::array<QProcess, 2> m_controls;
    std::size_t m_lastControl = 0;
    QByteArray m_otherOutput;
    std::optional<Ref> m_hiraEdit;
    std::optional<Ref> m_romajiEdit;
    std::optional<Ref> m_list;
    std::optional<Ref> m_makeButton;
    int m_scripts = 0;
};

QJsonValue TestKde::kwin(const QString &body)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = sessionHome() + u"/script-%1.js"_s.arg(++m_scripts);
    {
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        // Plasma 5 lists windows with clientList(), Plasma 6 with windowList().
        script.write(uR"((function () {
    const windows = () => workspace.windowList ? workspace.windowList() : workspace.clientList();
    const result = (function () { %1 })();
    print("kanabell-result %2 " + JSON.stringify([result === undefined ? null : result]));
})();
)"_s.arg(body, token)
                         .toUtf8());
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString pluginName = u"kanabell-test-%1"_s.arg(m_scripts);
    QDBusMessage load = QDBusMessage::createMethodCall(
        u"org.kde.KWin"_s, u"/Scripting"_s, u"org.kde.kwin.Scripting"_s, u"loadScript"_s);
    load << path << pluginName;
    const QDBusMessage loaded = bus.call(load, QDBus::Block, answerLimitMs);
    if (loaded.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "KWin did not load the script:" << loaded.errorMessage();
        return {};
    }
    const int id = loaded.arguments().value(0).toInt();
    // Plasma 6 puts a script under /Scripting, Plasma 5 at the top.
    for (const QString &scriptPath : {u"/Scripting/Script%1"_s.arg(id), u"/%1"_s.arg(id)}) {
        const QDBusMessage ran =
            bus.call(QDBusMessage::createMethodCall(u"org.kde.KWin"_s, scriptPath,
                                                    u"org.kde.kwin.Script"_s, u"run"_s),
                     QDBus::Block, answerLimitMs);
        if (ran.type() == QDBusMessage::ReplyMessage)
            break;
    }
    // print() goes to KWin's log, which the wrapper keeps.
    const QByteArray marker = "kanabell-result " + token.toLatin1() + ' ';
    QByteArray found;
    QFile log(sessionHome() + u"/kwin.log"_s);
    const bool answered = QTest::qWaitFor(
        [&] {
            if (!log.isOpen() && !log.open(QIODevice::ReadOnly))
                return false;
            log.seek(0);
            const QByteArray all = log.readAll();
            const qsizetype at = all.lastIndexOf(marker);
            if (at < 0)
                return false;
            const qsizetype end = all.indexOf('\n', at);
            if (end < 0)
                return false;
            found = all.mid(at + marker.size(), end - at - marker.size());
            return true;
        },
        answerLimitMs);
    QDBusMessage unload = QDBusMessage::createMethodCall(
        u"org.kde.KWin"_s, u"/Scripting"_s, u"org.kde.kwin.Scripting"_s, u"unloadScript"_s);
    unload << pluginName;
    bus.call(unload, QDBus::Block, answerLimitMs);
    QFile::remove(path);
    if (!answered)
        qWarning() << "KWin's script said nothing:" << body;
    return QJsonDocument::fromJson(found).array().at(0);
}

QJsonObject TestKde::window(const QProcess &program)
{
    return kwin(uR"(
        const w = windows().find(w => w.pid === %1 && w.normalWindow);
        if (!w)
            return null;
        return {active: w.active, fullScreen: w.fullScreen, frame: w.frameGeometry,
                buffer: w.bufferGeometry};)"_s.arg(program.processId()))
        .toObject();
}

void TestKde::startProgram(QProcess &program, const QString &binary, const Way &way,
                           const QString &stderrName)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(u"LANG"_s).isEmpty() && environment.value(u"LC_ALL"_s).isEmpty())
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, way.platform);
    if (way.fcitxModule)
        environment.insert(u"QT_IM_MODULE"_s, u"fcitx"_s);
    else
        environment.remove(u"QT_IM_MODULE"_s);
    environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    // What the program says to KWin: the waits read its requests for text input there, and
    // the rest is kept for a failure's diagnosis.
    if (way.platform == u"wayland")
        environment.insert(u"WAYLAND_DEBUG"_s, u"client"_s);
    program.setProcessEnvironment(environment);
    program.setStandardErrorFile(sessionHome() + u'/' + stderrName);
    program.start(binary, {});
    QVERIFY(program.waitForStarted());
}

void TestKde::startKanabell(const Way &way)
{
    m_way = way;
    m_kanabell.setStandardOutputFile(QProcess::nullDevice());
    startProgram(m_kanabell, kanabellBinary, way, u"kanabell.stderr"_s);
    if (QTest::currentTestFailed())
        return;
    QJsonObject shown;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shown = window(m_kanabell);
                     return shown.value("active"_L1).toBool();
                 },
                 waitLimitMs),
             "the window did not come up with the focus");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     m_hiraEdit = findInProgram(u"ひらがな"_s);
                     m_romajiEdit = findInProgram(u"ローマ字パスワード"_s);
                     m_list = findInProgram(u"確認"_s);
                     m_makeButton = findInProgram(u"パスワードを生成"_s);
                     return m_hiraEdit && m_romajiEdit && m_list && m_makeButton;
                 },
                 waitLimitMs),
             "the fields are not on the accessibility bus");
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(*m_hiraEdit), waitLimitMs);
}

void TestKde::input(const QString &commands)
{
    m_input.readAll();
    m_input.write(commands.toUtf8() + '\n');
    QVERIFY2(QTest::qWaitFor([&] { return m_input.canReadLine(); }, waitLimitMs),
             "KWin's fake input did not answer");
    QCOMPARE(m_input.readLine().trimmed(), QByteArray("ok"));
}

void TestKde::click(QPoint point)
{
    // The pointer reaches the point before the button goes down, as a hand's would.
    input(u"move %1 %2"_s.arg(point.x()).arg(point.y()));
    input(u"press; release"_s);
}

QPoint TestKde::clientOrigin(const QProcess &program)
{
    // A Wayland window's buffer is its client area: KWin draws the title bar around it.
    return rectFrom(window(program).value("buffer"_L1).toObject()).topLeft();
}

bool TestKde::hasFocus(const Ref &widget) const
{
    constexpr int focusedState = 12; // ATSPI_STATE_FOCUSED
    const QDBusMessage reply = call(widget, u"org.a11y.atspi.Accessible"_s, u"GetState"_s);
    const auto words = qdbus_cast<QList<uint>>(reply.arguments().value(0));
    return !words.isEmpty() && (words.at(0) >> focusedState) & 1U;
}

std::optional<Ref> TestKde::findInProgram(const QString &wanted) const
{
    const Ref desktop{u"org.a11y.atspi.Registry"_s,
                      QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)};
    for (const Ref &application : children(desktop)) {
        QDBusMessage owner = QDBusMessage::createMethodCall(
            u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
            u"GetConnectionUnixProcessID"_s);
        owner << application.service;
        const QDBusMessage reply = m_accessibility.call(owner, QDBus::Block, answerLimitMs);
        if (reply.arguments().value(0).toLongLong() == m_kanabell.processId())
            return m_reader.findByName(application, wanted);
    }
    return std::nullopt;
}

QRect TestKde::onScreen(const Ref &ref)
{
    // On X11 the program knows where its window lies; on Wayland only KWin does.
    const bool wayland = m_way.platform == u"wayland";
    const QDBusArgument reply =
        call(ref, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {uint(wayland ? 1 : 0)})
            .arguments()
            .value(0)
            .value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    reply.beginStructure();
    reply >> x >> y >> width >> height;
    reply.endStructure();
    const QRect extents(x, y, width, height);
    return wayland ? extents.translated(clientOrigin(m_kanabell)) : extents;
}

QRect TestKde::characterOnScreen(const Ref &ref, int offset)
{
    const bool wayland = m_way.platform == u"wayland";
    const QList<QVariant> reply = call(ref, u"org.a11y.atspi.Text"_s, u"GetCharacterExtents"_s,
                                       {offset, uint(wayland ? 1 : 0)})
                                      .arguments();
    const QRect extents(reply.value(0).toInt(), reply.value(1).toInt(), reply.value(2).toInt(),
                        reply.value(3).toInt());
    return wayland ? extents.translated(clientOrigin(m_kanabell)) : extents;
}

void TestKde::clickUntilFocused(const Ref &widget, QPoint point)
{
    // A window that KWin has just activated can miss the click that activated it.
    const auto focused = [&] { return hasFocus(widget); };
    for (int attempt = 0; attempt < 5 && !focused(); ++attempt) {
        click(point);
        if (QTest::qWaitFor(focused, 2000))
            return;
    }
    QVERIFY2(focused(), "the click did not give the widget the focus");
}

int TestKde::fcitxState() const
{
    QDBusMessage state = QDBusMessage::createMethodCall(
        u"org.fcitx.Fcitx5"_s, u"/controller"_s, u"org.fcitx.Fcitx.Controller1"_s, u"State"_s);
    state.setAutoStartService(false);
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(state, QDBus::Block, answerLimitMs);
    return reply.arguments().value(0, -1).toInt();
}

std::optional<QString> TestKde::fcitxFocusedProgram() const
{
    QDBusMessage debug = QDBusMessage::createMethodCall(
        u"org.fcitx.Fcitx5"_s, u"/controller"_s, u"org.fcitx.Fcitx.Controller1"_s, u"DebugInfo"_s);
    debug.setAutoStartService(false);
    const QString contexts = QDBusConnection::sessionBus()
                                 .call(debug, QDBus::Block, answerLimitMs)
                                 .arguments()
                                 .value(0)
                                 .toString();
    static const QRegularExpression focused(uR"(IC \[\w+\] program:(\S*) .*focus:1)"_s);
    for (const QString &line : contexts.split(u'\n')) {
        const QRegularExpressionMatch match = focused.match(line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

int TestKde::textInputEnables(const QString &stderrName) const
{
    // WAYLAND_DEBUG=client logs each request the program sends (as interface@id, or
    // interface#id from libwayland 1.22 on).
    QFile log(sessionHome() + u'/' + stderrName);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression enable(uR"(-> zwp_text_input_v\d[@#]\d+\.enable\()"_s);
    return int(QString::fromUtf8(log.readAll()).count(enable));
}

bool TestKde::typingIn(const QProcess &program, const QString &stderrName, int enablesBefore) const
{
    if (m_way.fcitxModule)
        return fcitxFocusedProgram() == QFileInfo(program.program()).fileName();
    if (m_way.platform == u"wayland") {
        if (textInputEnables(stderrName) <= enablesBefore)
            return false;
        // KWin has handed the field to fcitx5 once fcitx5 has a text-input context of the
        // program's focused (fcitx5 5.0 names no program: its one context for all of them).
        const std::optional<QString> focused = fcitxFocusedProgram();
        return focused &&
               (focused->isEmpty() || *focused == QFileInfo(program.program()).fileName());
    }
    return true;
}

void TestKde::waitUntilTyping(const QProcess &program, const QString &stderrName, int enablesBefore)
{
    // Under Xwayland fcitx5 was seen to leave no context focused for a while after a window
    // was activated, the window's field with it, and then answers State for another. Qt's fcitx5
    // module gives the field's context the focus again with the next key, as a user's first one
    // does: here a lone Ctrl, which types and switches nothing, every two seconds.
    const bool turnsOn = &program == &m_kanabell && m_way.hasInputMethod();
    bool typing = false;
    QDeadlineTimer nudge(2000);
    const bool ready = QTest::qWaitFor(
        [&] {
            typing = typingIn(program, stderrName, enablesBefore);
            if (typing && (!turnsOn || fcitxState() == 2))
                return true;
            if (m_way.fcitxModule && nudge.hasExpired()) {
                input(u"key %1"_s.arg(KEY_LEFTCTRL));
                nudge.setRemainingTime(2000);
            }
            return false;
        },
        waitLimitMs);
    const QByteArray what = typing ? QByteArray("the field did not turn fcitx5 on")
                                   : QFileInfo(program.program()).fileName().toUtf8() +
                                         " does not type through the input method";
    QVERIFY2(ready, QByteArray(what + "; " + fcitxReport()).constData());
}

QString TestKde::fcitxInputMethod() const
{
    QDBusMessage current =
        QDBusMessage::createMethodCall(u"org.fcitx.Fcitx5"_s, u"/controller"_s,
                                       u"org.fcitx.Fcitx.Controller1"_s, u"CurrentInputMethod"_s);
    current.setAutoStartService(false);
    return QDBusConnection::sessionBus()
        .call(current, QDBus::Block, answerLimitMs)
        .arguments()
        .value(0)
        .toString();
}

QByteArray TestKde::fcitxReport() const
{
    QDBusMessage debug = QDBusMessage::createMethodCall(
        u"org.fcitx.Fcitx5"_s, u"/controller"_s, u"org.fcitx.Fcitx.Controller1"_s, u"DebugInfo"_s);
    debug.setAutoStartService(false);
    const QString contexts = QDBusConnection::sessionBus()
                                 .call(debug, QDBus::Block, answerLimitMs)
                                 .arguments()
                                 .value(0)
                                 .toString();
    return "fcitx5 state " + QByteArray::number(fcitxState()) + ", input method " +
           fcitxInputMethod().toUtf8() + "; " + contexts.simplified().toUtf8();
}

QString TestKde::otherFieldText()
{
    m_otherOutput += m_other.readAllStandardOutput();
    const QList<QByteArray> lines = m_otherOutput.split('\n');
    // The last whole line: the field's text after its last change.
    return lines.size() < 2 ? QString() : QString::fromUtf8(lines.at(lines.size() - 2));
}

QByteArray TestKde::otherFieldEvents() const
{
    QFile log(sessionHome() + u"/other.stderr"_s);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray mark = "other field: "; // how the field starts its reports
    QByteArrayList events;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.startsWith(mark))
            events.append(line.mid(mark.size()));
    }
    return events.join(", ");
}

std::pair<QPoint, QPoint> TestKde::startOtherField()
{
    m_other.setProcessChannelMode(QProcess::SeparateChannels);
    startProgram(m_other, otherFieldBinary, m_way, u"other.stderr"_s);
    if (QTest::currentTestFailed())
        return {};
    if (!QTest::qWaitFor([&] { return window(m_other).value("active"_L1).toBool(); },
                         waitLimitMs)) {
        QTest::qFail("the other program's window did not get the focus", __FILE__, __LINE__);
        return {};
    }
    kwin(uR"(const w = windows().find(w => w.pid === %1 && w.normalWindow);
             w.frameGeometry = {x: 10, y: 10, width: w.frameGeometry.width,
                                height: w.frameGeometry.height};)"_s.arg(m_other.processId()));
    // The window is the field, under KWin's title bar. Two clicks into it at one place, however
    // far apart in time, could make a double click there: the second goes elsewhere.
    const QRect other = rectFrom(window(m_other).value("frame"_L1).toObject());
    return {QPoint(other.center().x() - 40, other.bottom() - 10),
            QPoint(other.center().x() + 40, other.bottom() - 10)};
}

void TestKde::clickIntoOtherField(QPoint at, int direction, int enablesBefore)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        click(at + QPoint(direction * 12 * attempt, 0));
        if (QTest::qWaitFor([&] { return typingIn(m_other, u"other.stderr"_s, enablesBefore); },
                            3000))
            return;
        qWarning("the other program's field does not type through the input method; once more");
        // Qt's fcitx5 module gives its context the focus again with every key it passes on;
        // Ctrl alone types nothing and switches nothing.
        input(u"key %1"_s.arg(KEY_LEFTCTRL));
        // As a user would, also through KWin: its window made the active one again.
        kwin(uR"(const w = windows().find(w => w.pid === %1 && w.normalWindow);
                 if ("activeWindow" in workspace)
                     workspace.activeWindow = w;
                 else
                     workspace.activeClient = w;)"_s.arg(m_other.processId()));
    }
    QFAIL(QByteArray("the other program's field never typed through the input method; " +
                     fcitxReport())
              .constData());
}

void TestKde::setOtherFieldMode(const QString &mode, const QString &typedA)
{
    // fcitx5 on for the other program's context, then Mozc's mode by its own keys.
    const bool mozcOn = mode != u"direct input";
    QDBusMessage toggle = QDBusMessage::createMethodCall(u"org.fcitx.Fcitx5"_s, u"/controller"_s,
                                                         u"org.fcitx.Fcitx.Controller1"_s,
                                                         mozcOn ? u"Activate"_s : u"Deactivate"_s);
    toggle.setAutoStartService(false);
    QDBusConnection::sessionBus().call(toggle, QDBus::Block, answerLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(fcitxState(), mozcOn ? 2 : 1, waitLimitMs);
    if (mozcOn)
        QTRY_COMPARE_WITH_TIMEOUT(fcitxInputMethod(), u"mozc"_s, waitLimitMs);
    // A mode key that reached Mozc before its engine had started for the context (seen once,
    // for the first X11 context of a session in a fresh root) is pressed again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (mode == u"hiragana")
            input(u"key %1"_s.arg(KEY_HIRAGANA));
        else if (mode == u"katakana")
            input(u"key %1"_s.arg(KEY_KATAKANA));
        else if (mode == u"half-width ASCII")
            input(u"key %1; hold %2; key %3; free %2"_s.arg(KEY_HIRAGANA)
                      .arg(KEY_LEFTSHIFT)
                      .arg(KEY_MUHENKAN));
        const QString before = otherFieldText();
        input(u"type a; key %1"_s.arg(KEY_ENTER));
        const bool typed = QTest::qWaitFor([&] { return otherFieldText() != before; }, waitLimitMs);
        if (typed && otherFieldText() == before + typedA)
            return;
        qWarning() << "the other program's field went to" << otherFieldText() << "in" << mode << "("
                   << otherFieldEvents() << "); the mode is set once more";
    }
    QFAIL(QByteArray("the other program's field does not type in " + mode.toUtf8() + "; " +
                     fcitxReport())
              .constData());
}

void TestKde::verifyTyped(const Ref &field, const QString &expected)
{
    QString now;
    const bool typed = QTest::qWaitFor(
        [&] {
            now = text(field);
            return !now.isEmpty();
        },
        waitLimitMs);
    // Latin keys come one by one: the text is taken once all that was typed has arrived.
    if (typed && now != expected) {
        const bool more =
            QTest::qWaitFor([&] { return text(field).size() >= expected.size() + 2; }, 500);
        Q_UNUSED(more) // what came is reported either way
    }
    now = text(field);
    QVERIFY2(now == expected, QByteArray("the field holds " + now.toUtf8() + ", not " +
                                         expected.toUtf8() + "; " + fcitxReport())
                                  .constData());
}

std::optional<QImage> TestKde::screenshot(QString *whyNot)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        *whyNot = u"no pipe"_s;
        return std::nullopt;
    }
    QDBusMessage capture =
        QDBusMessage::createMethodCall(u"org.kde.KWin"_s, u"/org/kde/KWin/ScreenShot2"_s,
                                       u"org.kde.KWin.ScreenShot2"_s, u"CaptureWorkspace"_s);
    QDBusPendingCall pending = [&] {
        // The message holds a copy of the writing end; ours is closed at once, so that the
        // reading end sees its end once KWin has written the picture.
        const QDBusUnixFileDescriptor writing(ends[1]);
        close(ends[1]);
        capture << QVariantMap{{u"native-resolution"_s, true}} << QVariant::fromValue(writing);
        return QDBusConnection::sessionBus().asyncCall(capture, answerLimitMs);
    }();
    capture = QDBusMessage();
    // KWin writes from a thread of its own after it has answered, and the call keeps a copy of
    // the writing end until it is destroyed: the picture is read up to the size the answer
    // gives, never up to an end of the pipe.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    QByteArray data;
    const auto drain = [&] {
        char buffer[65536];
        for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
            data.append(buffer, got);
    };
    const bool answered = QTest::qWaitFor(
        [&] {
            drain();
            return pending.isFinished();
        },
        answerLimitMs);
    const QDBusMessage reply = pending.reply();
    if (!answered || reply.type() != QDBusMessage::ReplyMessage) {
        close(ends[0]);
        *whyNot = answered ? reply.errorName() + u": "_s + reply.errorMessage()
                           : u"KWin did not answer"_s;
        return std::nullopt;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const int width = results.value(u"width"_s).toInt();
    const int height = results.value(u"height"_s).toInt();
    const int stride = results.value(u"stride"_s).toInt();
    const auto format = static_cast<QImage::Format>(results.value(u"format"_s).toInt());
    const qsizetype size = qsizetype(stride) * height;
    if (!QTest::qWaitFor(
            [&] {
                drain();
                return data.size() >= size;
            },
            answerLimitMs))
        qWarning("KWin sent less of the picture than it said");
    close(ends[0]);
    if (width <= 0 || height <= 0 || data.size() < size) {
        *whyNot =
            u"KWin sent %1 bytes for a %2x%3 picture"_s.arg(data.size()).arg(width).arg(height);
        return std::nullopt;
    }
    return QImage(reinterpret_cast<const uchar *>(data.constData()), width, height, stride, format)
        .copy();
}

QStringList TestKde::klipperHistory() const
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(u"org.kde.klipper"_s, u"/klipper"_s,
                                       u"org.kde.klipper.klipper"_s, u"getClipboardHistoryMenu"_s),
        QDBus::Block, answerLimitMs);
    return reply.arguments().value(0).toStringList();
}

QByteArray TestKde::klipperFiles() const
{
    QByteArray all;
    QDirIterator files(sessionHome() + u"/data/klipper"_s, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

void TestKde::copyAsAnotherProgram(const QString &text)
{
    // An ordinary copy, which Klipper must keep: a Klipper that keeps nothing passes nothing.
    // The copy before ends by itself once this one has replaced it: ended first, it would
    // leave the clipboard empty, which Klipper fills again with its last entry, at times over
    // this copy.
    m_lastControl = (m_lastControl + 1) % m_controls.size();
    QProcess &control = m_controls.at(m_lastControl);
    if (control.state() != QProcess::NotRunning) {
        control.kill();
        control.waitForFinished();
    }
    control.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    control.start(u"wl-copy"_s, {u"--foreground"_s, text});
    QVERIFY(control.waitForStarted());
    QVERIFY2(QTest::qWaitFor([&] { return klipperHistory().contains(text); }, waitLimitMs),
             qPrintable(u"Klipper did not keep another program's copy; it has: "_s +
                        klipperHistory().join(u" | "_s)));
}

QString TestKde::clipboardText()
{
    QProcess paste;
    paste.start(u"wl-paste"_s, {u"--no-newline"_s, u"--type"_s, u"text/plain;charset=utf-8"_s});
    if (!paste.waitForFinished(answerLimitMs)) {
        paste.kill();
        paste.waitForFinished();
        return {};
    }
    return QString::fromUtf8(paste.readAllStandardOutput());
}

void TestKde::initTestCase()
{
    QVERIFY2(!sessionHome().isEmpty(), "run this test through with-kde.sh");
    qDBusRegisterMetaType<Ref>();
    qDBusRegisterMetaType<QList<Ref>>();
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
    QVERIFY2(address.type() == QDBusMessage::ReplyMessage, qPrintable(address.errorMessage()));
    m_accessibility =
        QDBusConnection::connectToBus(address.arguments().value(0).toString(), u"a11y"_s);
    QVERIFY(m_accessibility.isConnected());

    m_input.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_input.start(inputClientBinary, {});
    QVERIFY(m_input.waitForStarted());
}

void TestKde::cleanup()
{
    // Ended as a session ends a program, so that it puts fcitx5 back for the next case.
    for (QProcess *program : {&m_kanabell, &m_other, &m_controls.at(0), &m_controls.at(1)}) {
        if (program->state() == QProcess::NotRunning)
            continue;
        program->terminate();
        if (!program->waitForFinished(waitLimitMs)) {
            program->kill();
            program->waitForFinished();
        }
    }
    m_otherOutput.clear();
    m_hiraEdit.reset();
    m_romajiEdit.reset();
    m_list.reset();
    m_makeButton.reset();
}

void TestKde::keepsItsSizeAgainstKWin_data()
{
    addWayRows(false);
}

void TestKde::keepsItsSizeAgainstKWin()
{
    startKanabell(wayOfTheRow());
    if (QTest::currentTestFailed())
        return;
    const QRect normal = rectFrom(window(m_kanabell).value("frame"_L1).toObject());
    const QString find =
        u"windows().find(w => w.pid === %1 && w.normalWindow)"_s.arg(m_kanabell.processId());
    const QList<std::pair<QByteArray, std::function<void()>>> actions = {
        {"a script's maximise", [&] { kwin(find + u".setMaximize(true, true);"_s); }},
        {"Meta+PgUp",
         [&] { input(u"hold %1; key %2; free %1"_s.arg(KEY_LEFTMETA).arg(KEY_PAGEUP)); }},
        {"full screen", [&] { kwin(find + u".fullScreen = true;"_s); }},
    };
    for (const auto &[action, perform] : actions) {
        perform();
        // KWin has handled the request before it answers the next script: the window is as
        // it was, or comes back to it.
        QJsonObject now;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         now = window(m_kanabell);
                         return !now.value("fullScreen"_L1).toBool(true) &&
                                rectFrom(now.value("frame"_L1).toObject()) == normal;
                     },
                     waitLimitMs),
                 QByteArray("after " + action + " the window, at " + describe(normal) + ", is at " +
                            describe(rectFrom(now.value("frame"_L1).toObject())) +
                            (now.value("fullScreen"_L1).toBool() ? " in full screen" : ""))
                     .constData());
        QVERIFY2(now.value("active"_L1).toBool(), action.constData());
    }
}

void TestKde::typesHiraganaFromTheStart_data()
{
    addWayRows(true);
}

void TestKde::typesHiraganaFromTheStart()
{
    startKanabell(wayOfTheRow());
    if (QTest::currentTestFailed())
        return;
    // The field has the focus from the start, and once the program types through the input
    // method (as a user sees by the field's caret) what is typed there is hiragana.
    waitUntilTyping(m_kanabell, u"kanabell.stderr"_s, 0);
    if (QTest::currentTestFailed())
        return;
    input(u"type kana; key %1"_s.arg(KEY_ENTER));
    verifyTyped(*m_hiraEdit, u"かな"_s);
}

void TestKde::turnsMozcToHiraganaAndBack_data()
{
    addWayRows(true, {u"hiragana"_s, u"katakana"_s, u"half-width ASCII"_s, u"direct input"_s});
}

void TestKde::turnsMozcToHiraganaAndBack()
{
    QFETCH(QString, detail);
    const QString &mode = detail;
    const QHash<QString, QString> typedA = {{u"hiragana"_s, u"あ"_s},
                                            {u"katakana"_s, u"ア"_s},
                                            {u"half-width ASCII"_s, u"a"_s},
                                            {u"direct input"_s, u"a"_s}};
    startKanabell(wayOfTheRow());
    if (QTest::currentTestFailed())
        return;
    const QRect field = onScreen(*m_hiraEdit);

    // Another program of the same kind, left in the mode of the row.
    const auto [otherField, otherFieldAgain] = startOtherField();
    if (QTest::currentTestFailed())
        return;
    // It has had the focus since it started.
    clickIntoOtherField(otherField, 1, 0);
    if (QTest::currentTestFailed())
        return;
    setOtherFieldMode(mode, typedA.value(mode));
    if (QTest::currentTestFailed())
        return;
    const QString otherBefore = otherFieldText();

    // Into the field: hiragana, whatever the other program left.
    const int kanabellEnables = textInputEnables(u"kanabell.stderr"_s);
    clickUntilFocused(*m_hiraEdit, field.center());
    waitUntilTyping(m_kanabell, u"kanabell.stderr"_s, kanabellEnables);
    if (QTest::currentTestFailed())
        return;
    input(u"type kana; key %1"_s.arg(KEY_ENTER));
    if (plasmaVersion() == 5 && throughTextInput(wayOfTheRow()) && mode != u"hiragana")
        QEXPECT_FAIL("",
                     "fcitx5 5.0 gives all of KWin's text-input programs one context, "
                     "and no call sets Mozc's mode in it from outside",
                     Abort);
    verifyTyped(*m_hiraEdit, u"かな"_s);
    if (QTest::currentTestFailed())
        return;

    // Back in the other program: its mode as it left it.
    clickIntoOtherField(otherFieldAgain, -1, textInputEnables(u"other.stderr"_s));
    QTRY_VERIFY_WITH_TIMEOUT(window(m_other).value("active"_L1).toBool(), waitLimitMs);
    if (QTest::currentTestFailed())
        return;
    input(u"type a; key %1"_s.arg(KEY_ENTER));
    const QString expected = otherBefore + typedA.value(mode);
    if (!QTest::qWaitFor([&] { return otherFieldText() != otherBefore; }, waitLimitMs))
        qWarning("the other program's field did not change");
    QVERIFY2(otherFieldText() == expected,
             QByteArray("the other program's field went " + m_otherOutput.replace('\n', " | ") +
                        " not to " + expected.toUtf8() + " (" + otherFieldEvents() + "); " +
                        fcitxReport())
                 .constData());
}

void TestKde::keysRightAfterTheClickAreHiragana_data()
{
    addWayRows(true);
}

void TestKde::keysRightAfterTheClickAreHiragana()
{
    startKanabell(wayOfTheRow());
    if (QTest::currentTestFailed())
        return;
    const QRect field = onScreen(*m_hiraEdit);
    clickUntilFocused(*m_romajiEdit, onScreen(*m_romajiEdit).center());
    // The keys go out with the click, in one go, as a fast hand types them.
    input(u"move %1 %2"_s.arg(field.center().x()).arg(field.center().y()));
    input(u"press; release; type kana; key %1"_s.arg(KEY_ENTER));
    if (throughTextInput(wayOfTheRow()))
        QEXPECT_FAIL("",
                     "KWin gives fcitx5 the keys only once the field's text input is on, "
                     "which the program asks for as the click arrives: keys sent with the "
                     "click reach it first, as typed",
                     Abort);
    verifyTyped(*m_hiraEdit, u"かな"_s);
}

void TestKde::clickPutsTheCaretWithoutSelecting_data()
{
    addWayRows(false, {u"after the password field"_s, u"after another program"_s});
}

void TestKde::clickPutsTheCaretWithoutSelecting()
{
    QFETCH(QString, detail);
    const QString &before = detail;
    startKanabell(wayOfTheRow());
    if (QTest::currentTestFailed())
        return;
    const QDBusMessage typed =
        call(*m_hiraEdit, u"org.a11y.atspi.EditableText"_s, u"SetTextContents"_s, {u"かなかな"_s});
    QVERIFY2(typed.type() == QDBusMessage::ReplyMessage, qPrintable(typed.errorMessage()));
    // The focus elsewhere: in the window's read-only password field, as after copying a
    // password made of the phrase, or in another program, whose window KWin activates.
    if (before == u"after the password field") {
        click(onScreen(*m_makeButton).center());
        QTRY_VERIFY_WITH_TIMEOUT(!text(*m_romajiEdit).isEmpty(), waitLimitMs);
        clickUntilFocused(*m_romajiEdit, onScreen(*m_romajiEdit).center());
    } else {
        startOtherField();
        if (QTest::currentTestFailed())
            return;
    }

    // Into the left half of the third character: the caret goes before it.
    const QRect third = characterOnScreen(*m_hiraEdit, 2);
    QVERIFY2(third.width() > 4, describe(third).constData());
    // From within the window the field's text input may stay on: then only fcitx5's focus is
    // waited for.
    const int kanabellEnables =
        before == u"after another program" ? textInputEnables(u"kanabell.stderr"_s) : -1;
    click({third.left() + 2, third.center().y()});
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(*m_hiraEdit), waitLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        property(*m_hiraEdit, u"org.a11y.atspi.Text"_s, u"CaretOffset"_s).toInt(), 2, waitLimitMs);
    const int selections = call(*m_hiraEdit, u"org.a11y.atspi.Text"_s, u"GetNSelections"_s)
                               .arguments()
                               .value(0)
                               .toInt();
    QCOMPARE(selections, 0);

    // A key adds to the phrase there, whatever the input method makes of it, once the field
    // types through it (keys sent at once with the click are another test's).
    waitUntilTyping(m_kanabell, u"kanabell.stderr"_s, kanabellEnables);
    if (QTest::currentTestFailed())
        return;
    input(u"type a; key %1"_s.arg(KEY_ENTER));
    QString now;
    const bool added = QTest::qWaitFor(
        [&] {
            now = text(*m_hiraEdit);
            return now.size() == 5;
        },
        waitLimitMs);
    QVERIFY2(added && now.startsWith(u"かな"_s) && now.endsWith(u"かな"_s),
             qPrintable(u"the field holds "_s + now));
}

void TestKde::candidateWindowAtTheCaret_data()
{
    addWayRows(true);
}

void TestKde::candidateWindowAtTheCaret()
{
    QString whyNot;
    if (!screenshot(&whyNot))
        QSKIP(qPrintable(u"KWin takes no screenshot here ("_s + whyNot +
                         u"): where Mozc's window lies cannot be seen"_s));
    startKanabell(wayOfTheRow());
    if (QTest::currentTestFailed())
        return;
    // Mozc composes only once the field types through it.
    waitUntilTyping(m_kanabell, u"kanabell.stderr"_s, 0);
    if (QTest::currentTestFailed())
        return;
    const QRect field = onScreen(*m_hiraEdit);
    // The pointer out of the way (a button under it changes as it hovers), and the screen as
    // it stays, but for the field's blinking caret.
    input(u"move 2 2"_s);
    const auto outsideField = [&](const QImage &one, const QImage &other) {
        QRect found;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                if (!field.contains(x, y) && one.pixel(x, y) != other.pixel(x, y))
                    found |= QRect(x, y, 1, 1);
            }
        }
        return found;
    };
    std::optional<QImage> before;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     std::optional<QImage> now = screenshot(&whyNot);
                     const bool still = now && before && now->size() == before->size() &&
                                        outsideField(*now, *before).isEmpty();
                     before = std::move(now);
                     return still;
                 },
                 waitLimitMs),
             qPrintable(u"the screen did not settle: "_s + whyNot));

    // Mozc suggests words for a composition: its window opens under the caret.
    input(u"type kana"_s);
    QRect changed;
    const auto popupShown = [&] {
        const std::optional<QImage> after = screenshot(&whyNot);
        if (!after || after->size() != before->size())
            return false;
        // What changed outside the field: Mozc's window.
        changed = outsideField(*after, *before);
        return changed.width() > 40 && changed.height() > 20;
    };
    const bool shown = QTest::qWaitFor(popupShown, waitLimitMs);
    if (!qEnvironmentVariableIsEmpty("KDE_TEST_SCREENSHOTS")) {
        before->save(qEnvironmentVariable("KDE_TEST_SCREENSHOTS") + u"/before.png"_s);
        screenshot(&whyNot)->save(qEnvironmentVariable("KDE_TEST_SCREENSHOTS") + u"/after.png"_s);
    }
    QVERIFY2(shown, QByteArray("no window of Mozc's appeared; " + fcitxReport()).constData());
    // At the caret: just below the field, from where the composition starts.
    const QByteArray where =
        "Mozc's window lies at " + describe(changed) + ", the field at " + describe(field);
    QVERIFY2(changed.top() >= field.top() && changed.top() <= field.bottom() + 16, where);
    QVERIFY2(changed.left() >= field.left() - 16 && changed.left() <= field.left() + 120, where);
    input(u"key %1"_s.arg(KEY_ENTER));
}

void TestKde::klipperKeepsNoPassword_data()
{
    addWayRows(false);
}

void TestKde::klipperKeepsNoPassword()
{
    startKanabell(wayOfTheRow());
    if (QTest::currentTestFailed())
        return;
    const QDBusMessage typed =
        call(*m_hiraEdit, u"org.a11y.atspi.EditableText"_s, u"SetTextContents"_s, {u"がっこう"_s});
    QVERIFY2(typed.type() == QDBusMessage::ReplyMessage, qPrintable(typed.errorMessage()));
    const QString password = u"gakkou"_s;
    const auto ofTheProgram = [&](const QString &text) {
        // Nothing else in the session copies the phrase or the password.
        return text.contains(password) || text.contains(u"がっこう"_s);
    };
    QStringList kept;
    // Each copy of the program's is read back first, so that a copy that never happened
    // cannot pass; then another program copies, and once Klipper has that one it has had
    // the program's too.
    const auto copyAndCheck = [&](const QString &how, int control,
                                  const std::function<void()> &copy) {
        QString copied;
        const auto copiedHere = [&] {
            copied = clipboardText();
            return ofTheProgram(copied);
        };
        copy();
        // Under load a click on an X11 window was seen to reach it without its copy reaching
        // the Wayland side: the click is made again (a second click copies the same).
        for (int attempt = 0; attempt < 5 && !QTest::qWaitFor(copiedHere, 4000); ++attempt) {
            qWarning() << how << "copied nothing in time; once more";
            copy();
        }
        if (!copiedHere()) {
            QTest::qFail(qPrintable(how + u" copied nothing: the clipboard holds "_s + copied),
                         __FILE__, __LINE__);
            return;
        }
        // What a Wayland client is offered of the copy, the marker Klipper honours among it.
        QProcess types;
        types.start(u"wl-paste"_s, {u"--list-types"_s});
        types.waitForFinished(answerLimitMs);
        const QString offered = QString::fromUtf8(types.readAllStandardOutput()).simplified();
        copyAsAnotherProgram(u"kanabell-control-%1"_s.arg(control));
        const QStringList history = klipperHistory();
        if (std::any_of(history.cbegin(), history.cend(), ofTheProgram))
            kept << how + u" (offered as "_s + offered + u')';
    };

    // The window's button makes the password and copies the entry.
    const QPoint button = onScreen(*m_makeButton).center();
    copyAndCheck(u"the button"_s, 1, [&] { click(button); });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(text(*m_romajiEdit), password);

    // A click on the password field copies the password.
    copyAsAnotherProgram(u"kanabell-control-2"_s);
    const QPoint romaji = onScreen(*m_romajiEdit).center();
    copyAndCheck(u"a click on the password"_s, 3, [&] { click(romaji); });
    if (QTest::currentTestFailed())
        return;

    // A click on a line of the list copies that line.
    QTRY_VERIFY_WITH_TIMEOUT(text(*m_list).contains(password), waitLimitMs);
    const QRect list = onScreen(*m_list);
    copyAndCheck(u"a click on a line of the list"_s, 4, [&] {
        click({list.left() + 20, list.top() + 8});
    });
    if (QTest::currentTestFailed())
        return;
    if (plasmaVersion() == 6 && wayOfTheRow().platform == u"xcb")
        QEXPECT_FAIL("",
                     "KWin 6.3's Xwayland bridge offers Wayland programs only the text of an "
                     "X copy, without the marker Klipper honours",
                     Abort);
    QVERIFY2(kept.isEmpty(), qPrintable(u"Klipper kept the copies made by "_s + kept.join(u"; "_s) +
                                        u"; it holds: "_s + klipperHistory().join(u" | "_s)));

    // Nor on disk, also once Klipper has saved what it holds.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(u"org.kde.klipper"_s, u"/klipper"_s,
                                       u"org.kde.klipper.klipper"_s, u"saveClipboardHistory"_s),
        QDBus::Block, answerLimitMs);
    const QByteArray files = klipperFiles();
    QVERIFY2(!ofTheProgram(QString::fromUtf8(files)),
             "Klipper's files hold a copy of the program's");
}

int main(int argc, char *argv[])
{
    // The programs come first, the test's own arguments after them.
    if (argc < 4)
        qFatal("usage: tst_kde KANABELL INPUT_CLIENT OTHER_FIELD [TEST ARGUMENTS...]");
    kanabellBinary = QString::fromLocal8Bit(argv[1]);
    inputClientBinary = QString::fromLocal8Bit(argv[2]);
    otherFieldBinary = QString::fromLocal8Bit(argv[3]);
    argv[3] = argv[0];
    argc -= 3;
    argv += 3;
    QCoreApplication app(argc, argv);
    TestKde test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kde.moc"
