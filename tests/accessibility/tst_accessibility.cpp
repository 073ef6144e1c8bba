// The real program as a screen reader meets it: through the AT-SPI accessibility bus, with the
// same calls and events a screen reader uses (tests/accessibility/with-accessibility-bus.sh
// starts the bus).
#include "AccessibleReader.h"
#include "AccessibleRef.h"
#include "WindowTestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One entry of a GetRelationSet reply: the kind of relation and the objects it points to. Both
// operators below must stream the members in this order.
struct Relation {
    uint type = 0;
    QList<Ref> targets;
};

// qDBusRegisterMetaType needs both operators, and Qt derives the D-Bus signature from what this
// one writes. Its layout must therefore match the structure on the bus, although the tests only
// read relations.
QDBusArgument &operator<<(QDBusArgument &argument, const Relation &relation)
{
    argument.beginStructure();
    argument << relation.type << relation.targets;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Relation &relation)
{
    argument.beginStructure();
    argument >> relation.type >> relation.targets;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro has to stand outside any namespace and before the type's first use in a QVariant,
// which is why the unnamed namespace is closed here and opened again below.
Q_DECLARE_METATYPE(Relation)

namespace {

constexpr uint relationLabelledBy = 2; // ATSPI_RELATION_LABELLED_BY
// The state numbers are bit positions in the state set, not masks; hasState turns them into a word
// and a bit.
constexpr int stateEnabled = 8;        // ATSPI_STATE_ENABLED
constexpr int stateFocusable = 11;
constexpr int stateFocused = 12;
constexpr int stateSensitive = 24;
constexpr int stateShowing = 25;

// Every boundary a screen reader asks for through GetTextAtOffset: character, word start and
// end, sentence start and end, line start and end.
constexpr uint boundaryTypes = 7;

// A query that takes longer than this has frozen the program.
constexpr int answerLimitMs = 2000;

// Builds an expected line of the help text with its indentation, which the comparison includes:
// helpLine(8, text) is eight spaces and then the text.
QString helpLine(int spaces, const QString &text)
{
    return QString(spaces, u' ') + text;
}

} // namespace

// The test functions share one running program and run in the order of their declaration. Later
// ones build on what earlier ones leave: the word check in everyTextAnswersEveryQuery expects the
// がっこう that generateSpeaksPasswordAndLength entered, and clearSpeaksEmptyBox needs a box that is
// not empty. Moving or running one alone can therefore change its result.
class AccessibilityTest final : public QObject {
    Q_OBJECT

public Q_SLOTS:
    // An event the program sent on the accessibility bus.
    void eventHeard(const QDBusMessage &message) { m_events.append(message); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fieldsAreLabelled();
    void generateSpeaksPasswordAndLength();
    void everyTextAnswersEveryQuery_data();
    void everyTextAnswersEveryQuery();
    void saveSpeaksFileName();
    void clearSpeaksEmptyBox();
    void toolkitMenuReadsJapanese();
    void helpTextIsReadable();

private:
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
    QString roleName(const Ref &ref) const;
    QString text(const Ref &ref) const { return m_reader.text(ref); }
    bool hasState(const Ref &ref, int state) const;
    // The first object below ref (depth first) that matches; waits for it (bounded).
    std::optional<Ref> find(const Ref &ref, const std::function<bool(const Ref &)> &matches,
                            int limitMs = 5000) const;
    std::optional<Ref> findByName(const QString &wanted, int limitMs = 5000) const;
    // Every boundary query at every offset (and one past each end) answers in time with a
    // range inside the text, holding the offset; before and after the offset too if asked.
    void checkEveryQuery(const Ref &ref, bool withNeighbours) const;
    // Waits until the events heard (since m_events was emptied) make a screen reader speak the
    // text; returns it, or else what they would make it speak.
    QString waitForSpokenText(const QString &expected);
    QString spokenText(const QDBusMessage &event) const;

    // Not connected until initTestCase learns the address of the accessibility bus and assigns the
    // real connection.
    QDBusConnection m_bus{QString()};
    // Must be declared after m_bus, since members are initialised in declaration order and this
    // one is built from it.
    AccessibleReader m_reader{m_bus, answerLimitMs};
    // The program runs in this directory, so the file it saves lands here and goes away with it.
    // Declared before m_program, it is destroyed after the process object.
    QTemporaryDir m_workingDirectory;
    QProcess m_program;
    Ref m_application;
    // Grows while the event loop turns. A test empties it just before the action it watches, so
    // that older events cannot satisfy the wait.
    QList<QDBusMessage> m_events;
};

// The role's untranslated name, such as "push button" or "menu item", which the tests compare as
// text.
QString AccessibilityTest::roleName(const Ref &ref) const
{
    return call(ref, u"org.a11y.atspi.Accessible"_s, u"GetRoleName"_s)
        .arguments()
        .value(0)
        .toString();
}

bool AccessibilityTest::hasState(const Ref &ref, int state) const
{
    const QDBusMessage reply = call(ref, u"org.a11y.atspi.Accessible"_s, u"GetState"_s);
    // The set arrives as two 32-bit words, low word first: state 25 is bit 25 of word 0, and a
    // state 32 would be bit 0 of word 1. A reply of another shape counts as "not set".
    const auto words = qdbus_cast<QList<uint>>(reply.arguments().value(0));
    return words.size() == 2 && (words.at(state / 32) >> (state % 32)) & 1U;
}

std::optional<Ref> AccessibilityTest::find(const Ref &ref,
                                           const std::function<bool(const Ref &)> &matches,
                                           int limitMs) const
{
    // A std::function rather than a plain lambda variable, because the search calls itself by
    // name.
    const std::function<std::optional<Ref>(const Ref &, int)> search =
        [&](const Ref &node, int depth) -> std::optional<Ref> {
        // Bounds the walk. The children of ref are examined at depth 0, so the deepest objects
        // examined, at depth 12, lie 13 levels below ref.
        if (depth > 12)
            return std::nullopt;
        for (const Ref &child : children(node)) {
            // A child is tested before its own descendants, and ref itself is not tested. With
            // several matches the first in this order wins.
            if (matches(child))
                return child;
            if (auto found = search(child, depth + 1))
                return found;
        }
        return std::nullopt;
    };
    // Each pass walks the tree afresh, so an object that appears during the wait is found. The
    // result of the wait is dropped because an empty optional already tells the caller. The limit
    // is looked at between passes, so a slow pass can overrun it.
    std::optional<Ref> found;
    (void)QTest::qWaitFor([&] { return (found = search(ref, 0)).has_value(); }, limitMs);
    return found;
}

// Matches the whole name, below m_application, which initTestCase must have set. Use find with its
// own condition where only part of the name is fixed.
std::optional<Ref> AccessibilityTest::findByName(const QString &wanted, int limitMs) const
{
    return find(
        m_application, [&](const Ref &ref) { return name(ref) == wanted; }, limitMs);
}

void AccessibilityTest::checkEveryQuery(const Ref &ref, bool withNeighbours) const
{
    // Read once, and every range below is compared with it, so the text must not change while the
    // queries run.
    const QString all = text(ref);
    const int length = int(all.size());
    QStringList methods{u"GetTextAtOffset"_s};
    if (withNeighbours)
        methods << u"GetTextBeforeOffset"_s << u"GetTextAfterOffset"_s;
    for (const QString &method : std::as_const(methods)) {
        for (uint type = 0; type < boundaryTypes; ++type) {
            // For the four units of がっこう the offsets run from -1 to 5. That is seven offsets times
            // seven boundary types, or 49 calls for each method.
            for (int offset = -1; offset <= length + 1; ++offset) {
                const QDBusMessage reply =
                    call(ref, u"org.a11y.atspi.Text"_s, method,
                         {QVariant::fromValue(offset), QVariant::fromValue(type)});
                // Names the failing query in the test output, with the first 12 units of the text
                // to tell the object.
                const QString where =
                    u"%1(%2, %3) on \"%4\""_s.arg(method).arg(offset).arg(type).arg(all.left(12));
                QVERIFY2(reply.type() == QDBusMessage::ReplyMessage,
                         qPrintable(where + u": "_s + reply.errorMessage()));
                // The reply holds the text, the start and the end. The end is exclusive, so an
                // empty range has start equal to end and is accepted.
                const int start = reply.arguments().value(1).toInt();
                const int end = reply.arguments().value(2).toInt();
                QVERIFY2(0 <= start && start <= end && end <= length,
                         qPrintable(where + u" gave %1..%2"_s.arg(start).arg(end)));
                // The text must be exactly the slice that the range names: for 0..4 of がっこう, the
                // whole word.
                QVERIFY2(reply.arguments().value(0).toString() == all.mid(start, end - start),
                         qPrintable(where));
                // Only an offset with a character on it can be inside its range; -1, length and
                // length + 1 are exempt. The before and after queries are exempt too, as they
                // answer with a neighbouring range.
                if (method == u"GetTextAtOffset"_s && offset >= 0 && offset < length)
                    QVERIFY2(start <= offset && offset < end,
                             qPrintable(where + u" gave %1..%2"_s.arg(start).arg(end)));
            }
        }
    }
}

// Returns an empty string for an event that would not be spoken; waitForSpokenText drops those.
QString AccessibilityTest::spokenText(const QDBusMessage &event) const
{
    // The body of an AT-SPI event is a string, two integers and a variant. The kind or state name
    // is therefore at 0, the first detail at 1 and an announcement's text inside the variant at 3.
    const QVariantList arguments = event.arguments();
    // Qt 6.8 on: an announcement (politeness, 0, text) from the object that made it.
    if (event.member() == u"Announcement"_s)
        return arguments.value(3).value<QDBusVariant>().variant().toString();
    // Before: a notification appears (showing, 1), and its name is read.
    if (arguments.value(0).toString() != u"showing"_s || arguments.value(1).toInt() != 1)
        return {};
    // The signal carries no role or name, only its sender and path. These make a reference through
    // which the object is asked for both.
    const Ref source{event.service(), QDBusObjectPath(event.path())};
    return roleName(source) == u"notification"_s ? name(source) : QString();
}

// Returning the expected text on success lets callers use QCOMPARE, which on failure prints what
// was heard instead, with the texts joined by " | ".
QString AccessibilityTest::waitForSpokenText(const QString &expected)
{
    QStringList heard;
    const auto find = [&] {
        // The list is rebuilt at each poll from all events so far, so nothing is counted twice.
        heard.clear();
        for (const QDBusMessage &event : std::as_const(m_events))
            heard.append(spokenText(event));
        heard.removeAll(QString());
        // The text may stand anywhere among those heard, since other announcements can come before
        // or after it.
        return heard.contains(expected);
    };
    return QTest::qWaitFor(find, 5000) ? expected : heard.join(u" | "_s);
}

// Sets up the listening side completely before the program starts, so that the program finds a
// listener from its first event on. The tests then rely on m_application, which is set last.
void AccessibilityTest::initTestCase()
{
    // Replies holding these types can be read only once they are registered. A list has a D-Bus
    // signature of its own and needs its own registration.
    qDBusRegisterMetaType<Ref>();
    qDBusRegisterMetaType<QList<Ref>>();
    qDBusRegisterMetaType<Relation>();
    qDBusRegisterMetaType<QList<Relation>>();
    QVERIFY(m_workingDirectory.isValid());

    // Accessibility traffic has its own bus, apart from the session bus. A service on the session
    // bus hands out its address.
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
    QVERIFY2(address.type() == QDBusMessage::ReplyMessage, qPrintable(address.errorMessage()));
    m_bus = QDBusConnection::connectToBus(address.arguments().value(0).toString(), u"a11y"_s);
    QVERIFY(m_bus.isConnected());

    // A toolkit sends only the events some screen reader listens to: listen as one does.
    const Ref registry{u"org.a11y.atspi.Registry"_s,
                       QDBusObjectPath(u"/org/a11y/atspi/registry"_s)};
    // The showing and announcement events feed spokenText; the focused event lets
    // toolkitMenuReadsJapanese find the open menu.
    for (const QString &event : {u"object:state-changed:showing"_s, u"object:announcement"_s,
                                 u"object:state-changed:focused"_s}) {
        // The registry is started by the first call to it, and on a busy machine a starting
        // registry was seen to drop that call unanswered: it is asked again, a few times.
        QDBusMessage reply;
        // A default-constructed message is not a reply, so the first attempt is made without a
        // special case. The loop ends at the first answer or after five tries.
        for (int attempt = 0; attempt < 5 && reply.type() != QDBusMessage::ReplyMessage; ++attempt)
            reply = call(registry, u"org.a11y.atspi.Registry"_s, u"RegisterEvent"_s, {event});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    // The empty service and path match every sender and object, as the program has no bus name
    // yet. StateChanged arrives for other states too, so the readers of m_events filter by the
    // state's name.
    for (const QString &member : {u"StateChanged"_s, u"Announcement"_s})
        QVERIFY(m_bus.connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s, member, this,
                              SLOT(eventHeard(QDBusMessage))));

    QProcessEnvironment environment = WindowTest::desktopSessionEnvironment();
    // Makes Qt start its accessibility bridge even when the desktop does not report a running
    // screen reader.
    environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(m_workingDirectory.path());
    // Sends the program's own output and error messages into the test log.
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The X platform is named because the menu test sends keys with xdotool, which works through
    // an X server.
    m_program.start(QStringLiteral(KANABELL_BINARY), {u"-platform"_s, u"xcb"_s});
    QVERIFY(m_program.waitForStarted());

    // The registry's root object has one child for each application that has joined the bus.
    const Ref desktop{u"org.a11y.atspi.Registry"_s,
                      QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)};
    std::optional<Ref> application;
    // The program joins the bus some time after its process has started, so the list is asked for
    // again until the name turns up.
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const Ref &candidate : children(desktop)) {
                if (name(candidate) == u"Kanabell"_s)
                    application = candidate;
            }
            return application.has_value();
        },
        10000));
    m_application = *application;
    // The window is there once its fields are.
    QVERIFY(findByName(u"ひらがな"_s, 10000));
}

// Also runs after a failed initTestCase, when the program may not have started; hence the check of
// its state. Waiting after the kill keeps the QProcess from being destroyed with its child still
// running.
void AccessibilityTest::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

void AccessibilityTest::fieldsAreLabelled()
{
    // The field's accessible name and the visible label differ: the label adds a space and a
    // full-width colon.
    const struct {
        QString field;
        QString label;
    } pairs[] = {{u"ひらがな"_s, u"ひらがな ："_s},
                 {u"ローマ字パスワード"_s, u"ローマ字パスワード ："_s},
                 {u"桁数"_s, u"桁数 ："_s},
                 {u"確認"_s, u"確認 ："_s}};
    for (const auto &pair : pairs) {
        const auto field = findByName(pair.field);
        QVERIFY2(field, qPrintable(pair.field));
        QVERIFY2(roleName(*field) == u"text"_s || roleName(*field) == u"entry"_s,
                 qPrintable(roleName(*field)));
        const QDBusMessage reply =
            call(*field, u"org.a11y.atspi.Accessible"_s, u"GetRelationSet"_s);
        QStringList labels;
        // A field can have several relations of different kinds. Only the targets of the
        // labelled-by ones are gathered, by name.
        for (const Relation &relation : qdbus_cast<QList<Relation>>(reply.arguments().value(0))) {
            if (relation.type == relationLabelledBy) {
                for (const Ref &target : relation.targets)
                    labels.append(name(target));
            }
        }
        // The group box around a field labels it too.
        QVERIFY2(labels.contains(pair.label), qPrintable(labels.join(u", "_s)));
    }
    const auto button = findByName(u"パスワードを生成"_s);
    QVERIFY(button);
    QCOMPARE(roleName(*button), u"push button"_s);
}

void AccessibilityTest::generateSpeaksPasswordAndLength()
{
    const auto field = findByName(u"ひらがな"_s);
    const auto button = findByName(u"パスワードを生成"_s);
    QVERIFY(field && button);
    // Replaces the field's content through the accessibility interface, so this step needs neither
    // keyboard focus nor an input method.
    const QDBusMessage typed =
        call(*field, u"org.a11y.atspi.EditableText"_s, u"SetTextContents"_s, {u"がっこう"_s});
    QVERIFY2(typed.type() == QDBusMessage::ReplyMessage, qPrintable(typed.errorMessage()));
    QCOMPARE(text(*field), u"がっこう"_s);

    for (int time = 0; time < 2; ++time) { // the same result again is heard again
        // Without this the second round would be satisfied by the events of the first.
        m_events.clear();
        // Triggers the button's action number 0. The reply is not awaited; the spoken text shows
        // whether it worked.
        m_bus.asyncCall(QDBusMessage::createMethodCall(button->service, button->path.path(),
                                                       u"org.a11y.atspi.Action"_s, u"DoAction"_s)
                        << 0);
        // が gives ga, っ doubles the k of the next kana, こ gives ko and う gives u: gakkou, six
        // letters.
        const QString spoken = u"ローマ字パスワード gakkou、桁数 6"_s;
        QCOMPARE(waitForSpokenText(spoken), spoken);
    }
}

// The column holds the accessible name by which the field is found. The row's own label serves the
// test output.
void AccessibilityTest::everyTextAnswersEveryQuery_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("HiraEdit") << u"ひらがな"_s;
    QTest::newRow("RomajiEdit") << u"ローマ字パスワード"_s;
    QTest::newRow("KetaEdit") << u"桁数"_s;
    QTest::newRow("ResultMemo") << u"確認"_s;
}

void AccessibilityTest::everyTextAnswersEveryQuery()
{
    QFETCH(QString, field);
    const auto ref = findByName(field);
    QVERIFY(ref);
    checkEveryQuery(*ref, true);
    // A failed QVERIFY2 inside checkEveryQuery returns from that function alone, so the failure
    // has to be looked up here to stop this test as well.
    if (QTest::currentTestFailed())
        return;
    if (field == u"ひらがな"_s) { // a Japanese word is a word, not a character
        // Asks for boundary type 1, word start, at offset 0. The whole word must come back, as
        // entered by generateSpeaksPasswordAndLength.
        const QDBusMessage word = call(*ref, u"org.a11y.atspi.Text"_s, u"GetTextAtOffset"_s,
                                       {QVariant::fromValue(0), QVariant::fromValue(1U)});
        QCOMPARE(word.arguments().value(0).toString(), u"がっこう"_s);
    }
}

void AccessibilityTest::saveSpeaksFileName()
{
    const auto button = findByName(u"保存"_s);
    QVERIFY(button);
    m_events.clear();
    m_bus.asyncCall(QDBusMessage::createMethodCall(button->service, button->path.path(),
                                                   u"org.a11y.atspi.Action"_s, u"DoAction"_s)
                    << 0);
    const QDir directory(m_workingDirectory.path());
    // The file's name depends on the moment of saving, so it is read from the directory once the
    // file exists. Announcements that arrive during this wait are kept in m_events and are not
    // lost.
    QVERIFY(QTest::qWaitFor([&] { return !directory.entryList({u"*.txt"_s}).isEmpty(); }, 5000));
    // Taking the first entry is enough because the directory starts empty and this is the one test
    // that saves.
    const QString fileName = directory.entryList({u"*.txt"_s}).constFirst();
    const QString spoken = fileName + u" に保存しました"_s;
    QCOMPARE(waitForSpokenText(spoken), spoken);
}

void AccessibilityTest::clearSpeaksEmptyBox()
{
    const auto button = findByName(u"クリア"_s);
    const auto box = findByName(u"確認"_s);
    QVERIFY(button && box);
    // With an empty box from the start, the checks below would prove nothing.
    QVERIFY(!text(*box).isEmpty());
    m_events.clear();
    m_bus.asyncCall(QDBusMessage::createMethodCall(button->service, button->path.path(),
                                                   u"org.a11y.atspi.Action"_s, u"DoAction"_s)
                    << 0);
    const QString spoken = u"確認 ボックスは空です"_s;
    QCOMPARE(waitForSpokenText(spoken), spoken);
    // Read after the announcement, because DoAction is not awaited and the old text could still be
    // there right after the call.
    QCOMPARE(text(*box), QString());
}

// The program's own start loads the toolkit's Japanese texts: the hiragana field's context
// menu, opened with the keyboard's menu key, reads Japanese to a screen reader.
void AccessibilityTest::toolkitMenuReadsJapanese()
{
    const auto field = findByName(u"ひらがな"_s);
    QVERIFY(field);
    // xdotool's keys go to whichever window has the X focus, so the program's window takes it
    // first; GrabFocus then picks the field inside that window.
    QVERIFY(!WindowTest::focusProgramWindow(m_program).isEmpty());
    call(*field, u"org.a11y.atspi.Component"_s, u"GrabFocus"_s);
    QVERIFY(QTest::qWaitFor([&] { return hasState(*field, stateFocused); }, 5000));

    // A popup menu is no child of the application's windows: it is found through the item
    // that takes the focus.
    m_events.clear();
    WindowTest::runProgram(u"xdotool"_s, {u"key"_s, u"Menu"_s});
    std::optional<Ref> item;
    const bool focused = QTest::qWaitFor(
        [&] {
            // Pressed again at each poll, since a key sent before the menu is open moves nothing
            // in it. The loop ends once some menu item has reported the focus.
            WindowTest::runProgram(u"xdotool"_s, {u"key"_s, u"Down"_s});
            for (const QDBusMessage &event : std::as_const(m_events)) {
                const Ref source{event.service(), QDBusObjectPath(event.path())};
                // A first detail of 1 means the object gained the focus; 0 would mean it lost it.
                if (event.arguments().value(0).toString() == u"focused"_s &&
                    event.arguments().value(1).toInt() == 1 && roleName(source) == u"menu item"_s)
                    item = source;
            }
            return item.has_value();
        },
        10000);
    QStringList items;
    if (focused) {
        // The property arrives as a D-Bus structure still packed in the variant, so it takes a
        // qdbus_cast to become a Ref. The parent is the menu, and its children are all the
        // entries; those with another role are skipped.
        const QVariant parent = property(*item, u"org.a11y.atspi.Accessible"_s, u"Parent"_s);
        for (const Ref &child : children(qdbus_cast<Ref>(parent.value<QDBusArgument>()))) {
            if (roleName(child) == u"menu item"_s)
                items << name(child);
        }
    }
    // Closes the menu before anything is checked, so that a failed check does not leave it open
    // for the next test.
    WindowTest::runProgram(u"xdotool"_s, {u"key"_s, u"Escape"_s});
    QVERIFY2(focused, "no menu item of the context menu took the focus");
    QVERIFY(!items.isEmpty());
    for (const QString &text : std::as_const(items)) {
        // One character from U+3040 to U+9FFF is enough, because an entry may also hold Latin
        // letters for its shortcut: コピー(C) passes through コ (U+30B3), while Copy fails.
        QVERIFY2(
            std::any_of(text.cbegin(), text.cend(),
                        [](QChar c) { return c.unicode() >= 0x3040 && c.unicode() <= 0x9FFF; }),
            qPrintable(u"in English: "_s + text));
    }
    // The focus coming back to the field shows that the menu has closed.
    QVERIFY(QTest::qWaitFor([&] { return hasState(*field, stateFocused); }, 5000));
}

// Has to stay the last test: the modal help window is left open and goes away when cleanupTestCase
// kills the program.
void AccessibilityTest::helpTextIsReadable()
{
    // Only the start of the name is compared, so whatever follows it in the menu may vary.
    const auto menuItem = find(
        m_application, [&](const Ref &ref) { return name(ref).startsWith(u"ソフトについて"_s); });
    QVERIFY(menuItem);
    // The help window is modal: the call returns only when it closes.
    m_bus.asyncCall(QDBusMessage::createMethodCall(menuItem->service, menuItem->path.path(),
                                                   u"org.a11y.atspi.Action"_s, u"DoAction"_s)
                    << 0);
    // The role is checked along with the name, so another object that is also called ヘルプ is not
    // taken for the window.
    const auto dialog = find(m_application, [&](const Ref &ref) {
        return name(ref) == u"ヘルプ"_s && roleName(ref) == u"dialog"_s;
    });
    QVERIFY(dialog);
    const auto page =
        find(*dialog, [&](const Ref &ref) { return text(ref).contains(u"Kanabell は、"_s); });
    QVERIFY(page);

    const QStringList lines = text(*page).split(u'\n');
    // Comes before the line checks because it keeps at() in range. The indexes count from zero, so
    // at(13) is the fourteenth line.
    QCOMPARE(lines.size(), 24);
    QCOMPARE(lines.at(1), helpLine(8, u"Kanabell は、ローマ字のパスワードを作成します。"_s));
    QCOMPARE(
        lines.at(13),
        helpLine(16, u"\"251111154403.txt\" のような日付＋時刻のファイル名で保存されます。"_s));
    QCOMPARE(lines.at(21), helpLine(8, u"など複雑さが廃止され、長さが重視されています。"_s));

    // Read with the window, as static text, but never focused; the panel around it stays
    // disabled.
    QVERIFY2(roleName(*page) == u"label"_s || roleName(*page) == u"static"_s,
             qPrintable(roleName(*page)));
    // A reader that speaks an object's name and one that reads its text interface must get the
    // same words.
    QCOMPARE(name(*page), text(*page));
    QVERIFY(hasState(*page, stateShowing));
    QVERIFY(hasState(*page, stateEnabled));
    QVERIFY(!hasState(*page, stateFocusable));
    QVERIFY(!hasState(*page, stateFocused));
    const QVariant parent = property(*page, u"org.a11y.atspi.Accessible"_s, u"Parent"_s);
    const Ref panel = qdbus_cast<Ref>(parent.value<QDBusArgument>());
    QVERIFY(!hasState(panel, stateSensitive));

    // Leaves out the neighbour queries, as the calls grow with the text: 1000 units would take 7 ×
    // 1003 = 7021 calls for each method.
    checkEveryQuery(*page, false);
}

// No GUI application is needed here: the windows belong to the started program, and this process
// needs just an event loop for D-Bus and its child processes.
QTEST_GUILESS_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
