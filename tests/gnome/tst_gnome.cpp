// The real program inside a headless GNOME Shell session (gnome/with-gnome.sh), natively on
// Wayland and under Xwayland, with IBus and Mozc as GNOME runs them. The session is driven and
// watched through the shell itself (its Eval call, unlocked by the wrapper's extension): the
// shell's virtual keyboard and pointer, its windows, its input source with Mozc's mode, and
// where it anchors Mozc's candidate window. The window's fields are read as a screen reader
// reads them, through the accessibility bus, and Orca runs in the session: what it speaks is
// read from its log.
#include "AccessibleReader.h"
#include "AccessibleRef.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitLimitMs = 20000;
constexpr int answerLimitMs = 5000;

QString kanabellBinary;

// A rectangle as Clutter, Mutter and AT-SPI give one: [x, y, width, height].
QRect rectFrom(const QJsonValue &value)
{
    const QJsonArray list = value.toArray();
    return {list.at(0).toInt(), list.at(1).toInt(), list.at(2).toInt(), list.at(3).toInt()};
}

QByteArray describe(const QRect &rect)
{
    return QByteArray::number(rect.x()) + ',' + QByteArray::number(rect.y()) + ' ' +
           QByteArray::number(rect.width()) + 'x' + QByteArray::number(rect.height());
}

} // namespace

// Fails the case when Orca has not said the text in time, but skips it when Orca lost the
// program by its own fault: then nothing the program does can be heard.
#define VERIFY_SPOKEN(since, text)                                                                 \
    do {                                                                                           \
        const Speech speech = waitForSpeech(since, text);                                          \
        if (speech.orcaLostTheProgram)                                                             \
            QSKIP(qPrintable(u"Orca took the program for gone: "_s + speech.report));              \
        QVERIFY2(speech.heard, qPrintable(speech.report));                                         \
    } while (false)

class TestGnome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void typesHiraganaAtTheCaret_data();
    void typesHiraganaAtTheCaret();

private:
    // Runs JavaScript in the shell; the value of the expression, through JSON.
    QJsonValue eval(const QString &code) const;
    // The program's window as the shell has it; null while there is none.
    QJsonObject window() const;
    // The symbol GNOME shows for Mozc's input mode: A (direct input), あ, ア...
    QString mozcMode() const;
    QRect popupAnchor() const;
    // Clicks a point of the screen, then types Latin keys at once.
    void clickAndType(QPoint point, const QString &keys) const;
    void doubleClick(QPoint point) const;
    static qint64 orcaLogSize();
    // What Orca's log holds from the size given on.
    static QByteArray orcaLogFrom(qint64 since);
    // What Orca has said since its log had the size given, each with what its log adds to it.
    static QStringList orcaSaid(qint64 since);
    struct Speech {
        bool heard = false;
        // Orca took one of the program's objects for gone (see orcaLostTheProgram()).
        bool orcaLostTheProgram = false;
        QString report;
    };
    // Waits until Orca has said something that holds the text.
    Speech waitForSpeech(qint64 since, const QString &text) const;
    // Orca 48 keeps the objects it found gone in a table by their address, cleared once a
    // minute, so an object of the program that comes to such an address is taken for gone and
    // nothing it does is spoken. Its log then names the object, or the program, as dead.
    bool orcaLostTheProgram() const;
    // Leaves the field, clicks back into it and types at once; then the text and Mozc's window.
    void typeAfterClicking(const QRect &fieldOnScreen, const QRect &romajiOnScreen,
                           const Ref &field, const Ref &romaji, const QString &modeBefore);
    // Presses the keys in their order and lets them go in the opposite one, as for a shortcut.
    void pressKeys(const QList<uint> &keyvals) const;
    bool hasFocus(const Ref &widget) const;
    // Clicks a widget until it has the keyboard focus (bounded): an X11 window under the shell
    // can miss the first click it gets.
    void clickUntilFocused(QPoint point, const Ref &widget) const;

    QDBusMessage call(const Ref &ref, const QString &interface, const QString &method,
                      const QVariantList &arguments = {}) const
    {
        return m_reader.call(ref, interface, method, arguments);
    }
    QList<Ref> children(const Ref &ref) const { return m_reader.children(ref); }
    QString name(const Ref &ref) const { return m_reader.name(ref); }
    QString text(const Ref &ref) const { return m_reader.text(ref); }
    // Where a widget lies on screen, given where the shell put the window's client area: a
    // Wayland window knows only where the widget lies in it.
    QRect onScreen(const Ref &ref, QPoint clientOrigin) const;
    std::optional<Ref> findInProgram(const QString &wanted) const;

    QDBusConnection m_accessibility{QString()};
    AccessibleReader m_reader{m_accessibility, answerLimitMs};
    QProcess m_kanabell;
    // The size of Orca's log once the Orca of this case had started: what it says after that
    // comes from this case.
    qint64 m_orcaStart = 0;
};

QJsonValue TestGnome::eval(const QString &code) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        u"org.gnome.Shell"_s, u"/org/gnome/Shell"_s, u"org.gnome.Shell"_s, u"Eval"_s);
    message << code;
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(message, QDBus::Block, answerLimitMs);
    if (reply.arguments().size() != 2 || !reply.arguments().at(0).toBool()) {
        qWarning() << "the shell did not run" << code << reply.errorMessage() << reply.arguments();
        return {};
    }
    const QString result = reply.arguments().at(1).toString();
    return QJsonDocument::fromJson(u"[%1]"_s.arg(result).toUtf8()).array().at(0);
}

QJsonObject TestGnome::window() const
{
    // The shell's Eval returns a JSON text: the object is handed over as one.
    const QJsonValue found = eval(uR"((() => {
        const t = kanabellTest;
        const actor = global.get_window_actors().find(
            a => a.meta_window.get_pid() === %1 && a.meta_window.get_title() === "Kanabell");
        if (!actor)
            return null;
        const w = actor.meta_window;
        const frame = w.get_frame_rect();
        const client = w.frame_rect_to_client_rect(frame);
        return JSON.stringify({
            focused: w.has_focus(),
            maximized: w.get_maximized() !== 0,
            wayland: w.get_client_type() === t.Meta.WindowClientType.WAYLAND,
            client: [client.x, client.y, client.width, client.height],
            frame: [frame.x, frame.y, frame.width, frame.height],
        });
    })())"_s.arg(m_kanabell.processId()));
    return QJsonDocument::fromJson(found.toString().toUtf8()).object();
}

QString TestGnome::mozcMode() const
{
    return eval(uR"((() => {
        const source = kanabellTest.keyboardModule.getInputSourceManager().currentSource;
        for (let i = 0; source?.properties?.get(i); i++) {
            const property = source.properties.get(i);
            if (property.get_key() === "InputMode")
                return property.get_symbol().get_text();
        }
        return "";
    })())"_s)
        .toString();
}

QRect TestGnome::popupAnchor() const
{
    return rectFrom(eval(uR"((() => {
        const cursor = kanabellTest.ibusManagerModule.getIBusManager()._candidatePopup._dummyCursor;
        return [cursor.x, cursor.y, cursor.width, cursor.height];
    })())"_s));
}

void TestGnome::clickAndType(QPoint point, const QString &keys) const
{
    // The pointer is over the point before the button goes down, as a hand would have it.
    const QString position = u"[%1, %2]"_s.arg(point.x()).arg(point.y());
    const auto pointerThere = [&] {
        return eval(uR"((() => {
            const t = kanabellTest;
            t.pointer.notify_absolute_motion(t.GLib.get_monotonic_time(), %1, %2);
            return JSON.stringify(global.get_pointer().slice(0, 2));
        })())"_s.arg(point.x())
                        .arg(point.y()))
                   .toString() == QString(position).remove(u' ');
    };
    QVERIFY2(QTest::qWaitFor(pointerThere, waitLimitMs), "the pointer did not move");

    QStringList keyvals;
    for (const QChar key : keys)
        keyvals << QString::number(key.unicode()); // Latin letters are their own keyvals
    QVERIFY(eval(uR"((() => {
        const t = kanabellTest;
        const now = () => t.GLib.get_monotonic_time();
        t.pointer.notify_button(now(), 1, t.Clutter.ButtonState.PRESSED);
        t.pointer.notify_button(now(), 1, t.Clutter.ButtonState.RELEASED);
        for (const key of [%1]) {
            t.keys.notify_keyval(now(), key, t.Clutter.KeyState.PRESSED);
            t.keys.notify_keyval(now(), key, t.Clutter.KeyState.RELEASED);
        }
        return true;
    })())"_s.arg(keyvals.join(u',')))
                .toBool());
}

bool TestGnome::hasFocus(const Ref &widget) const
{
    constexpr int focusedState = 12; // ATSPI_STATE_FOCUSED
    const QDBusMessage reply = call(widget, u"org.a11y.atspi.Accessible"_s, u"GetState"_s);
    const auto words = qdbus_cast<QList<uint>>(reply.arguments().value(0));
    return !words.isEmpty() && (words.at(0) >> focusedState) & 1U;
}

void TestGnome::clickUntilFocused(QPoint point, const Ref &widget) const
{
    const auto focused = [&] { return hasFocus(widget); };
    for (int attempt = 0; attempt < 5 && !focused(); ++attempt) {
        clickAndType(point, QString());
        if (QTest::qWaitFor(focused, 2000))
            return;
    }
    QVERIFY2(focused(), "the click did not give the widget the focus");
}

void TestGnome::doubleClick(QPoint point) const
{
    clickAndType(point, QString());
    // The second click at once, well within any double-click time.
    QVERIFY(eval(uR"((() => {
        const t = kanabellTest;
        const now = () => t.GLib.get_monotonic_time();
        t.pointer.notify_button(now(), 1, t.Clutter.ButtonState.PRESSED);
        t.pointer.notify_button(now(), 1, t.Clutter.ButtonState.RELEASED);
        return true;
    })())"_s)
                .toBool());
}

void TestGnome::pressKeys(const QList<uint> &keyvals) const
{
    QStringList numbers;
    for (const uint keyval : keyvals)
        numbers << QString::number(keyval);
    QVERIFY(eval(uR"((() => {
        const t = kanabellTest;
        const keys = [%1];
        for (const key of keys)
            t.keys.notify_keyval(t.GLib.get_monotonic_time(), key, t.Clutter.KeyState.PRESSED);
        for (const key of keys.reverse())
            t.keys.notify_keyval(t.GLib.get_monotonic_time(), key, t.Clutter.KeyState.RELEASED);
        return true;
    })())"_s.arg(numbers.join(u',')))
                .toBool());
}

qint64 TestGnome::orcaLogSize()
{
    return QFileInfo(qEnvironmentVariable("GNOME_SESSION_ORCA_LOG")).size();
}

QByteArray TestGnome::orcaLogFrom(qint64 since)
{
    QFile log(qEnvironmentVariable("GNOME_SESSION_ORCA_LOG"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(since))
        return {};
    return log.readAll();
}

QStringList TestGnome::orcaSaid(qint64 since)
{
    QStringList said;
    QByteArray written = orcaLogFrom(since);
    // Only whole lines: the last one may still be being written.
    written.truncate(written.lastIndexOf('\n') + 1);
    static constexpr QByteArrayView marker = "SPEECH OUTPUT: '";
    for (const QByteArray &line : written.split('\n')) {
        const qsizetype spoken = line.indexOf(marker);
        if (spoken >= 0)
            said << QString::fromUtf8(line.mid(spoken + marker.size())).trimmed();
    }
    return said;
}

TestGnome::Speech TestGnome::waitForSpeech(qint64 since, const QString &text) const
{
    QStringList said;
    const bool heard = QTest::qWaitFor(
        [&] {
            said = orcaSaid(since);
            return std::any_of(said.cbegin(), said.cend(),
                               [&](const QString &line) { return line.contains(text); });
        },
        waitLimitMs);
    return {heard, !heard && orcaLostTheProgram(),
            u"Orca did not say %1; it said only: %2"_s.arg(text, said.join(u" | "_s))};
}

bool TestGnome::orcaLostTheProgram() const
{
    // "for [DEAD] in Kanabell (Qt 6.8.2)", or "in (Qt 6.8.2)" once the program itself is.
    static const QRegularExpression eventFromTheLost(
        uR"(EVENT MANAGER: \S+ for (\[DEAD\] in Kanabell|.*\] in) \(Qt )"_s);
    return eventFromTheLost.match(QString::fromUtf8(orcaLogFrom(m_orcaStart))).hasMatch();
}

QRect TestGnome::onScreen(const Ref &ref, QPoint clientOrigin) const
{
    const auto extents = [&](uint coordinates) {
        const QDBusArgument reply =
            call(ref, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {coordinates})
                .arguments()
                .value(0)
                .value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        reply.beginStructure();
        reply >> x >> y >> width >> height;
        reply.endStructure();
        return QRect(x, y, width, height);
    };
    // Where the window lies comes from the shell, which places it; Qt 6.4 on X11 gives a
    // widget's size wrong in window coordinates, right in screen ones.
    constexpr uint screenCoordinates = 0;
    constexpr uint windowCoordinates = 1;
    return {clientOrigin + extents(windowCoordinates).topLeft(), extents(screenCoordinates).size()};
}

std::optional<Ref> TestGnome::findInProgram(const QString &wanted) const
{
    const Ref desktop{u"org.a11y.atspi.Registry"_s,
                      QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)};
    for (const Ref &application : children(desktop)) {
        QDBusMessage owner = QDBusMessage::createMethodCall(
            u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
            u"GetConnectionUnixProcessID"_s);
        owner << application.service;
        const QDBusMessage reply = m_accessibility.call(owner, QDBus::Block, answerLimitMs);
        if (reply.arguments().value(0).toLongLong() != m_kanabell.processId())
            continue;
        if (auto found = m_reader.findByName(application, wanted))
            return found;
    }
    return std::nullopt;
}

void TestGnome::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("GNOME_SESSION_HOME"),
             "run this test through with-gnome.sh");
    qDBusRegisterMetaType<Ref>();
    qDBusRegisterMetaType<QList<Ref>>();
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
    QVERIFY2(address.type() == QDBusMessage::ReplyMessage, qPrintable(address.errorMessage()));
    m_accessibility =
        QDBusConnection::connectToBus(address.arguments().value(0).toString(), u"a11y"_s);
    QVERIFY(m_accessibility.isConnected());
}

void TestGnome::cleanup()
{
    // Stopped as a session ends it, so that it puts Mozc's mode back for the next case.
    if (m_kanabell.state() != QProcess::NotRunning) {
        m_kanabell.terminate();
        if (!m_kanabell.waitForFinished(waitLimitMs)) {
            m_kanabell.kill();
            m_kanabell.waitForFinished();
        }
    }
}

void TestGnome::typeAfterClicking(const QRect &fieldOnScreen, const QRect &romajiOnScreen,
                                  const Ref &field, const Ref &romaji, const QString &modeBefore)
{
    // Leaving the field puts Mozc's mode back.
    clickUntilFocused(romajiOnScreen.center(), romaji);
    QTRY_COMPARE_WITH_TIMEOUT(mozcMode(), modeBefore, waitLimitMs);

    // Clicked and typed into at once: every key reaches Mozc, in hiragana.
    clickAndType(fieldOnScreen.center(), u"kanaberu"_s);
    QTRY_COMPARE_WITH_TIMEOUT(mozcMode(), u"あ"_s, waitLimitMs);

    // Mozc's window is anchored at the caret, which lies inside the field, after the text.
    const QRect aroundField = fieldOnScreen.adjusted(-2, -2, 2, 2);
    QRect anchor;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     anchor = popupAnchor();
                     return aroundField.contains(anchor.topLeft()) &&
                            anchor.left() > fieldOnScreen.left() + 10;
                 },
                 waitLimitMs),
             QByteArray("Mozc's window is anchored at " + describe(anchor) +
                        ", the field lies at " + describe(fieldOnScreen)));

    constexpr uint returnKey = 0xff0d;
    pressKeys({returnKey});
    QVERIFY(QTest::qWaitFor([&] { return !text(field).isEmpty(); }, waitLimitMs));
    // The keys were read together with the click, while the read-only field still had the
    // focus, and before Mozc had switched to hiragana: each reaches Mozc all the same, in order.
    QCOMPARE(text(field), u"かなべる"_s);

    clickUntilFocused(romajiOnScreen.center(), romaji);
    QTRY_COMPARE_WITH_TIMEOUT(mozcMode(), modeBefore, waitLimitMs);
}

void TestGnome::typesHiraganaAtTheCaret_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("Wayland") << u"wayland"_s;
    QTest::newRow("Xwayland") << u"xcb"_s;
}

void TestGnome::typesHiraganaAtTheCaret()
{
    QFETCH(QString, platform);

    // Mozc is GNOME's current source, as the session started it or the last run left it: in
    // direct input.
    const QString modeBefore = mozcMode();
    QCOMPARE(modeBefore, u"A"_s);

    // The program's environment as GNOME's login gives it, with Qt's IBus support chosen as
    // the desktop's input method configuration does; the X server is the shell's Xwayland.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(u"LANG"_s).isEmpty() && environment.value(u"LC_ALL"_s).isEmpty())
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    for (const QString &name : {u"DISPLAY"_s, u"XAUTHORITY"_s})
        environment.insert(name, eval(u"kanabellTest.GLib.getenv('%1')"_s.arg(name)).toString());
    environment.insert(u"QT_IM_MODULE"_s, u"ibus"_s);
    environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    const QString stderrPath = qEnvironmentVariable("GNOME_SESSION_HOME") + u"/kanabell.stderr"_s;
    m_kanabell.setProcessEnvironment(environment);
    m_kanabell.setStandardOutputFile(QProcess::nullDevice());
    m_kanabell.setStandardErrorFile(stderrPath);
    // A screen reader started afresh for each program (with-gnome.sh says why).
    QProcess orca;
    orca.setProcessEnvironment(environment);
    orca.setProcessChannelMode(QProcess::ForwardedChannels);
    orca.start(qEnvironmentVariable("GNOME_SESSION_START_ORCA"), {});
    QVERIFY(orca.waitForFinished(2 * 60 * 1000));
    QVERIFY2(orca.exitStatus() == QProcess::NormalExit && orca.exitCode() == 0,
             "Orca did not start");
    m_orcaStart = orcaLogSize();
    m_kanabell.start(kanabellBinary, {u"-platform"_s, platform});
    QVERIFY(m_kanabell.waitForStarted());
    const auto failureOutput = [&] {
        QFile log(stderrPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };

    // Mapped and given the focus, natively or through Xwayland as asked.
    QJsonObject shown;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shown = window();
                     return shown.value("focused"_L1).toBool();
                 },
                 waitLimitMs),
             failureOutput().constData());
    QCOMPARE(shown.value("wayland"_L1).toBool(), platform == u"wayland");
    // Orca follows: it names the window that got the focus. It speaks in the order things
    // happen, some time after them: once it has named this window, whatever it says later
    // comes from this run.
    VERIFY_SPOKEN(m_orcaStart, u"Kanabell"_s);

    // A maximise forced by the shell leaves the window as it was, with the focus.
    // Back where it was, too: the clicks below go where the widgets were seen.
    const QRect normal = rectFrom(shown.value("client"_L1));
    const auto backToNormal = [&] {
        const QJsonObject now = window();
        return !now.value("maximized"_L1).toBool(true) &&
               rectFrom(now.value("client"_L1)) == normal;
    };
    QVERIFY(eval(uR"((() => {
        const actor = global.get_window_actors().find(a => a.meta_window.get_pid() === %1);
        actor.meta_window.maximize(kanabellTest.Meta.MaximizeFlags.BOTH);
        return true;
    })())"_s.arg(m_kanabell.processId()))
                .toBool());
    QVERIFY2(QTest::qWaitFor(backToNormal, waitLimitMs), "the maximise changed it");
    shown = window();
    QVERIFY(shown.value("focused"_L1).toBool());

    const QPoint clientOrigin = rectFrom(shown.value("client"_L1)).topLeft();

    std::optional<Ref> field;
    std::optional<Ref> romaji;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     field = findInProgram(u"ひらがな"_s);
                     romaji = findInProgram(u"ローマ字パスワード"_s);
                     return field && romaji;
                 },
                 waitLimitMs),
             "the fields are not on the accessibility bus");
    const QRect fieldOnScreen = onScreen(*field, clientOrigin);
    const QRect romajiOnScreen = onScreen(*romaji, clientOrigin);

    // The field has the focus from the start, in hiragana; leaving it puts Mozc's mode back.
    QTRY_COMPARE_WITH_TIMEOUT(mozcMode(), u"あ"_s, waitLimitMs);

    // Maximised by GNOME's shortcut and by a double click on the title bar (the program's own
    // on Wayland, the shell's frame under Xwayland), the window stays as it was and the program
    // answers the click that follows, which the shell handles after the maximise. Orca reads
    // each field the click moves to by its label.
    QPoint titleBar;
    if (platform == u"wayland") {
        const auto close = findInProgram(u"閉じる"_s);
        QVERIFY(close);
        titleBar = {clientOrigin.x() + normal.width() / 2,
                    onScreen(*close, clientOrigin).center().y()};
    } else {
        const QRect frame = rectFrom(shown.value("frame"_L1));
        QVERIFY2(frame.top() < clientOrigin.y(), "the shell drew no title bar");
        titleBar = {clientOrigin.x() + normal.width() / 2, (frame.top() + clientOrigin.y()) / 2};
    }
    constexpr uint superKey = 0xffeb;
    constexpr uint upKey = 0xff52;
    qint64 spokenFrom = orcaLogSize();
    pressKeys({superKey, upKey});
    clickUntilFocused(romajiOnScreen.center(), *romaji);
    QVERIFY2(QTest::qWaitFor(backToNormal, waitLimitMs), "Super+Up changed it");
    VERIFY_SPOKEN(spokenFrom, u"ローマ字パスワード"_s);

    spokenFrom = orcaLogSize();
    doubleClick(titleBar);
    clickUntilFocused(fieldOnScreen.center(), *field);
    QVERIFY2(QTest::qWaitFor(backToNormal, waitLimitMs), "the double click changed it");
    VERIFY_SPOKEN(spokenFrom, u"ひらがな"_s);

    typeAfterClicking(fieldOnScreen, romajiOnScreen, *field, *romaji, modeBefore);
    if (QTest::currentTestFailed())
        return;

    // With the button reached from the field by Tab, Space makes the password, and Orca, still
    // on the button, speaks it and its length.
    const auto generate = findInProgram(u"パスワードを生成"_s);
    QVERIFY(generate);
    const QDBusMessage typed =
        call(*field, u"org.a11y.atspi.EditableText"_s, u"SetTextContents"_s, {u"がっこう"_s});
    QVERIFY2(typed.type() == QDBusMessage::ReplyMessage, qPrintable(typed.errorMessage()));
    clickUntilFocused(fieldOnScreen.center(), *field);
    constexpr uint tabKey = 0xff09;
    pressKeys({tabKey});
    QVERIFY2(QTest::qWaitFor([&] { return hasFocus(*generate); }, waitLimitMs),
             "Tab did not reach the button");
    spokenFrom = orcaLogSize();
    constexpr uint spaceKey = 0x20;
    pressKeys({spaceKey});
    VERIFY_SPOKEN(spokenFrom, u"ローマ字パスワード gakkou、桁数 6"_s);

    // Closed as the user closes it: through the window's own title bar on Wayland, through
    // the shell's frame under Xwayland (its close button asks the window to close as this does).
    if (platform == u"wayland") {
        const auto close = findInProgram(u"閉じる"_s);
        QVERIFY(close);
        clickAndType(onScreen(*close, clientOrigin).center(), QString());
    } else {
        QVERIFY(eval(uR"((() => {
            const actor = global.get_window_actors().find(a => a.meta_window.get_pid() === %1);
            actor.meta_window.delete(global.get_current_time());
            return true;
        })())"_s.arg(m_kanabell.processId()))
                    .toBool());
    }
    QVERIFY2(m_kanabell.waitForFinished(waitLimitMs), "the program did not end");
    QCOMPARE(m_kanabell.exitStatus(), QProcess::NormalExit);
    // What a sanitizer or the toolkit said shows with a failure.
    QVERIFY2(m_kanabell.exitCode() == 0, failureOutput().constData());
}

int main(int argc, char *argv[])
{
    // The program under test comes first, the test's own arguments after it.
    if (argc < 2)
        qFatal("usage: tst_gnome KANABELL [TEST ARGUMENTS...]");
    kanabellBinary = QString::fromLocal8Bit(argv[1]);
    argv[1] = argv[0];
    --argc;
    ++argv;
    QCoreApplication app(argc, argv);
    TestGnome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gnome.moc"
