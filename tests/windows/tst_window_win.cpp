// The real window on Windows (run under Wine by scripts/windows/test-windows.sh): driven through
// Windows' own input (SendInput), read back through the Windows clipboard by another Windows
// program, with the system's own IME, locale and code page.
#include "Main.h"
#include "platform/saving/DateTimeText.h"
#include "platform/saving/SaveFileName.h"
#include "startup/DesignStyle.h"
#include "startup/Fonts.h"
#include "startup/ToolkitTranslations.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <windows.h>

#include <imm.h>

#include <algorithm>
#include <memory>

namespace {

template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child widget named %s", name);
    return found;
}

void send(std::initializer_list<INPUT> inputs)
{
    std::vector<INPUT> all(inputs);
    SendInput(static_cast<UINT>(all.size()), all.data(), sizeof(INPUT));
}

// A left click at a point of the widget, through the system's input queue as the mouse
// gives it: whatever lies on screen there gets it.
void clickThroughWindows(QWidget *widget, QPoint point)
{
    const QPoint global = widget->mapToGlobal(point) * widget->devicePixelRatioF();
    SetCursorPos(global.x(), global.y());
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    send({down, up});
}

void clickThroughWindows(QWidget *widget)
{
    clickThroughWindows(widget, widget->rect().center());
}

INPUT key(WORD virtualKey, bool release)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return input;
}

// A key pressed with Ctrl or Alt (or neither) held, as the keyboard gives it.
void pressThroughWindows(WORD virtualKey, WORD modifier = 0)
{
    if (modifier)
        send({key(modifier, false), key(virtualKey, false), key(virtualKey, true),
              key(modifier, true)});
    else
        send({key(virtualKey, false), key(virtualKey, true)});
}

struct ClipboardRead {
    QByteArray text;     // CF_UNICODETEXT as UTF-8
    QStringList formats; // "NAME = 00 00 00 00" for registered formats
};

// The clipboard as another Windows program reads it. This process keeps serving its window
// meanwhile: the clipboard's owner renders the data on request.
ClipboardRead readClipboardElsewhere()
{
    const QString reader = QCoreApplication::applicationDirPath() + u"/clipboard_formats.exe";
    ClipboardRead read;
    for (const bool text : {true, false}) {
        QProcess process;
        process.start(reader, text ? QStringList{QStringLiteral("--text")} : QStringList{});
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
            process.kill();
        const QByteArray output = process.readAllStandardOutput();
        if (text) {
            read.text = output;
            continue;
        }
        for (const QByteArray &line : output.split('\n')) {
            // "49161 ExcludeClipboardContentFromMonitorProcessing = 00 00 00 00"
            const qsizetype space = line.indexOf(' ');
            if (space > 0 && line.left(space).toUInt() >= 0xC000)
                read.formats << QString::fromUtf8(line.mid(space + 1)).trimmed();
        }
    }
    return read;
}

// Waits until another Windows program reads the expected text off the clipboard.
bool clipboardElsewhereBecomes(const QByteArray &expected)
{
    return QTest::qWaitFor([&] { return readClipboardElsewhere().text == expected; }, 20000);
}

struct ImeState {
    bool open = false;
    DWORD conversion = 0;
};

// The user's IME: the thread's input context that Windows gives every window. Qt takes it
// from the window while a field that takes no input (a read-only one) has the focus, so it is
// read and set through a window that always has it: an unshown one of the test's own.
class UserIme {
public:
    UserIme()
        : window(reinterpret_cast<HWND>(probe.winId()))
    {}

    ImeState state() const
    {
        ImeState state;
        const HIMC context = ImmGetContext(window);
        if (!context)
            return state;
        state.open = ImmGetOpenStatus(context);
        DWORD sentence = 0;
        ImmGetConversionStatus(context, &state.conversion, &sentence);
        ImmReleaseContext(window, context);
        return state;
    }

    bool set(const ImeState &state) const
    {
        const HIMC context = ImmGetContext(window);
        if (!context)
            return false;
        ImmSetConversionStatus(context, state.conversion, IME_SMODE_NONE);
        ImmSetOpenStatus(context, state.open);
        ImmReleaseContext(window, context);
        return true;
    }

private:
    QWidget probe;
    HWND window;
};

bool isHiragana(const ImeState &state)
{
    return state.open && (state.conversion & IME_CMODE_NATIVE) &&
           (state.conversion & IME_CMODE_FULLSHAPE) && !(state.conversion & IME_CMODE_KATAKANA);
}

// What the window hands the toolkit for screen readers to speak, caught on its way to the
// platform: from Qt 6.8 an announcement, before it a notification that appears with the text as
// its name. The handler is a plain function, so the texts live here.
QStringList &heardTexts()
{
    static QStringList texts;
    return texts;
}

void hear(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        heardTexts() << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#else
    // Its first showing, before it has a text, says nothing.
    QAccessibleInterface *source = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && source &&
        source->role() == QAccessible::Notification && !source->text(QAccessible::Name).isEmpty())
        heardTexts() << source->text(QAccessible::Name);
#endif
}

} // namespace

class TestWindowOnWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowAsDesigned();
    void japaneseTextHasGlyphs();
    void toolkitFacesFallBackAsTheDesignsDo_data();
    void toolkitFacesFallBackAsTheDesignsDo();
    void generatedEntryIsCopiedAsSecret();
    void clicksCopyTheFieldAndALine();
    void pastedEntryGivesThePhraseAlone();
    void imeInHiraganaOnlyInTheField();
    void namesTheFileWithWindowsFormats();
    void savesInTheAnsiCodePage();
    void helpAndVersionOpenAndClose();
    void toolkitTextsReadJapanese();
    void resultsAreSpoken();

private:
    void generate(const QString &hiragana);

    std::unique_ptr<TMainForm> form;
    QTemporaryDir workingDirectory;
};

void TestWindowOnWindows::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"windows", "these tests run on Windows");
    installFontSubstitutions();
    useTheDesignsStyle();
    QVERIFY(workingDirectory.isValid());
    QVERIFY(QDir::setCurrent(workingDirectory.path()));
}

void TestWindowOnWindows::init()
{
    form = std::make_unique<TMainForm>(Platform::system());
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestWindowOnWindows::cleanup()
{
    form.reset();
}

// Pastes hiragana into the field with the keyboard and clicks the button, as a user does.
void TestWindowOnWindows::generate(const QString &hiragana)
{
    QApplication::clipboard()->setText(hiragana);
    auto *field = child<QLineEdit>(form.get(), "HiraEdit");
    clickThroughWindows(field);
    QTRY_VERIFY(field->hasFocus());
    pressThroughWindows('V', VK_CONTROL);
    QTRY_COMPARE(field->text(), hiragana);
    clickThroughWindows(child<QPushButton>(form.get(), "MakeRomajiBtn"));
}

void TestWindowOnWindows::windowAsDesigned()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Kanabell"));
    QCOMPARE(form->centralWidget()->size(), QSize(631, 484));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    // The look the design was drawn in, on Windows 10 and 11 alike: the toolkit's Windows 11
    // style would draw a taller menu bar and the buttons inside their rectangles.
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windowsvista"));
    const auto *button = child<QPushButton>(form.get(), "MakeRomajiBtn");
    qInfo("Windows %s: menu bar %d px, window %dx%d, MakeRomajiBtn %dx%d at %d,%d",
          qPrintable(QSysInfo::productVersion()), form->menuBar()->height(), form->width(),
          form->height(), button->width(), button->height(), button->x(), button->y());
    // The system's own frame: no maximise button on a fixed window.
    const auto style = GetWindowLongW(reinterpret_cast<HWND>(form->winId()), GWL_STYLE);
    QVERIFY(!(style & WS_MAXIMIZEBOX));
    QVERIFY(!(style & WS_THICKFRAME));
}

// Every caption is drawn from a font that has its characters, not as boxes.
void TestWindowOnWindows::japaneseTextHasGlyphs()
{
    const auto widgets = form->findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *widget : widgets) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            text = group->title();
        const QFontMetrics metrics(widget->font());
        for (const char32_t c : text.toUcs4()) {
            if (c > 0x7f)
                QVERIFY2(metrics.inFontUcs4(c),
                         qPrintable(widget->objectName() + u": " + QString::fromUcs4(&c, 1)));
        }
        checked += text.isEmpty() ? 0 : 1;
    }
    QVERIFY(checked >= 8);
}

void TestWindowOnWindows::toolkitFacesFallBackAsTheDesignsDo_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("MS Shell Dlg") << QFont(QStringLiteral("MS Shell Dlg"));
    QTest::newRow("MS Shell Dlg 2") << QFont(QStringLiteral("MS Shell Dlg 2"));
    // What the system gives the toolkit's own texts.
    QTest::newRow("message boxes") << QApplication::font("QMessageBox");
    QTest::newRow("context menus") << QApplication::font("QMenu");
}

// Where the system lacks the dialog faces (Wine without its own fonts), the toolkit's texts
// (context menus, the Latin part of message boxes) are drawn in the face the design's fonts
// fall back to, not in whatever face comes first.
void TestWindowOnWindows::toolkitFacesFallBackAsTheDesignsDo()
{
    QFETCH(QFont, font);
    const QString designs = QFontInfo(QFont(QStringLiteral("MS UI Gothic"))).family();
    const QString drawn = QFontInfo(font).family();
    QVERIFY2(drawn == designs, qPrintable(u"the system's face " + font.family() + u" is drawn in " +
                                          drawn + u", not in " + designs));
}

void TestWindowOnWindows::generatedEntryIsCopiedAsSecret()
{
    generate(QStringLiteral("がっこう"));
    QTRY_COMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), QStringLiteral("gakkou"));
    QVERIFY(clipboardElsewhereBecomes("がっこう\r\ngakkou\r\n"));

    // The formats Windows itself and clipboard managers read, under their exact names, each a
    // DWORD 0.
    const QStringList formats = readClipboardElsewhere().formats;
    for (const char *name :
         {"ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory",
          "CanUploadToCloudClipboard", "Clipboard Viewer Ignore"})
        QVERIFY2(formats.contains(QString::fromLatin1(name) + u" = 00 00 00 00"),
                 qPrintable(formats.join(u", ")));
}

void TestWindowOnWindows::clicksCopyTheFieldAndALine()
{
    generate(QStringLiteral("がっこう"));
    QVERIFY(clipboardElsewhereBecomes("がっこう\r\ngakkou\r\n"));

    clickThroughWindows(child<QLineEdit>(form.get(), "RomajiEdit"));
    QVERIFY(clipboardElsewhereBecomes("gakkou"));
    QVERIFY(readClipboardElsewhere().formats.contains(
        QStringLiteral("ExcludeClipboardContentFromMonitorProcessing = 00 00 00 00")));

    // The box's first line, clicked at its start.
    auto *memo = child<QPlainTextEdit>(form.get(), "ResultMemo");
    const QRect firstLine = memo->cursorRect(QTextCursor(memo->document()));
    clickThroughWindows(memo->viewport(), firstLine.center() + QPoint(4, 0));
    QVERIFY(clipboardElsewhereBecomes("がっこう"));
}

// The field is a single-line edit: a copied entry pasted back into it gives its first line, as
// in a single-line edit of the system.
void TestWindowOnWindows::pastedEntryGivesThePhraseAlone()
{
    generate(QStringLiteral("がっこう"));
    QVERIFY(clipboardElsewhereBecomes("がっこう\r\ngakkou\r\n"));
    auto *field = child<QLineEdit>(form.get(), "HiraEdit");
    field->clear();
    clickThroughWindows(field);
    QTRY_VERIFY(field->hasFocus());
    pressThroughWindows('V', VK_CONTROL);
    QTRY_COMPARE(field->text(), QStringLiteral("がっこう"));
}

void TestWindowOnWindows::imeInHiraganaOnlyInTheField()
{
    auto *hiragana = child<QLineEdit>(form.get(), "HiraEdit");
    auto *digits = child<QLineEdit>(form.get(), "KetaEdit");
    clickThroughWindows(digits);
    QTRY_VERIFY(digits->hasFocus());
    // The user's IME as it was before: closed, in half-width alphanumerics.
    const UserIme ime;
    const ImeState before{false, IME_CMODE_ALPHANUMERIC};
    QVERIFY2(ime.set(before), "Windows gives a window no input context");
    QVERIFY(!ime.state().open);

    clickThroughWindows(hiragana);
    QTRY_VERIFY(hiragana->hasFocus());
    QTRY_VERIFY(isHiragana(ime.state()));

    clickThroughWindows(digits);
    QTRY_VERIFY(digits->hasFocus());
    QTRY_COMPARE(ime.state().open, before.open);
    QCOMPARE(ime.state().conversion, before.conversion);
}

// Windows' own short date and long time of the locale name the file.
void TestWindowOnWindows::namesTheFileWithWindowsFormats()
{
    const QDateTime moment(QDate(2025, 11, 11), QTime(15, 44, 3));
    QCOMPARE(localeDateTimeText(moment, QStringLiteral("ja_JP")),
             QStringLiteral("2025/11/11 15:44:03"));
    QCOMPARE(saveFileName(localeDateTimeText(moment, QStringLiteral("ja_JP"))),
             QStringLiteral("251111154403.txt"));
    // Midnight is the date alone, as Windows' own programs write it.
    QCOMPARE(
        localeDateTimeText(QDateTime(QDate(2025, 11, 11), QTime(0, 0)), QStringLiteral("ja_JP")),
        QStringLiteral("2025/11/11"));
}

// Under a Japanese locale the ANSI code page is 932: the file holds Shift_JIS as Windows
// writes it, CR LF kept, under the name of the moment it was saved.
void TestWindowOnWindows::savesInTheAnsiCodePage()
{
    QCOMPARE(GetACP(), 932u);
    generate(QStringLiteral("がっこう"));
    QTRY_COMPARE(child<QLineEdit>(form.get(), "RomajiEdit")->text(), QStringLiteral("gakkou"));

    const QDateTime before = QDateTime::currentDateTime();
    clickThroughWindows(child<QPushButton>(form.get(), "SaveBtn"));
    QStringList saved;
    QVERIFY(QTest::qWaitFor(
        [&] {
            saved = QDir().entryList({QStringLiteral("*.txt")}, QDir::Files);
            return !saved.isEmpty();
        },
        20000));
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(saved.size(), 1);

    QStringList possible;
    for (QDateTime moment = before.addMSecs(-before.time().msec()); moment <= after;
         moment = moment.addSecs(1))
        possible << saveFileName(localeDateTimeText(moment, QStringLiteral("ja_JP")));
    QVERIFY2(possible.contains(saved.first()), qPrintable(saved.first()));

    QFile file(saved.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The entry, then the empty line the box shows after it.
    QCOMPARE(file.readAll().toHex(' '),
             QByteArray("82 aa 82 c1 82 b1 82 a4 0d 0a 67 61 6b 6b 6f 75 0d 0a 0d 0a"));
    file.close();
    QVERIFY(QFile::remove(saved.first()));
}

void TestWindowOnWindows::helpAndVersionOpenAndClose()
{
    for (const char *action : {"SoftMenu", "AboutMenu"}) {
        // The window lives only while its menu command runs: what is known of it is taken
        // while it is open.
        bool appeared = false;
        LONG style = 0;
        bool iconShown = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *shown = QApplication::activeModalWidget();
            if (!shown || !QTest::qWaitForWindowActive(shown))
                return;
            appeared = true;
            style = GetWindowLongW(reinterpret_cast<HWND>(shown->winId()), GWL_STYLE);
            // The version message is the plain message box: text and OK, no icon.
            if (const auto *box = qobject_cast<QMessageBox *>(shown))
                iconShown = !box->iconPixmap().isNull();
            // Closed with the keyboard, as a user closes it.
            pressThroughWindows(VK_ESCAPE);
        });
        form->findChild<QAction *>(QString::fromLatin1(action))->trigger();
        QVERIFY2(appeared, action);
        QVERIFY2(!(style & WS_THICKFRAME), action);
        QVERIFY2(!(style & WS_MAXIMIZEBOX), action);
        QVERIFY2(!iconShown, action);
    }
}

// The toolkit's own texts come from translations/ beside the program, where the zip and the
// installer put them.
void TestWindowOnWindows::toolkitTextsReadJapanese()
{
    QVERIFY2(installToolkitTranslations(*QCoreApplication::instance()),
             qPrintable(QStringLiteral("no qtbase_ja.qm in ") + toolkitTranslationsFolder()));
    const std::unique_ptr<QMenu> menu(
        child<QLineEdit>(form.get(), "HiraEdit")->createStandardContextMenu());
    const QList<QAction *> actions = menu->actions();
    QVERIFY(!actions.isEmpty());
    for (const QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString label = action->text().section(u'\t', 0, 0);
        const bool japanese = std::any_of(label.cbegin(), label.cend(), [](QChar c) {
            return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
                   (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
        });
        QVERIFY2(japanese, qPrintable(QStringLiteral("in English: ") + label));
    }
}

// Generate, save and clear each give a screen reader their result to speak, clicked through
// Windows' own input as a user clicks them.
void TestWindowOnWindows::resultsAreSpoken()
{
    heardTexts().clear();
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(hear);
    const auto restore = qScopeGuard([previous] { QAccessible::installUpdateHandler(previous); });
    // A screen reader's first question to the window turns the toolkit's accessibility on.
    constexpr LPARAM uiaRootObjectId = -25;
    SendMessageW(reinterpret_cast<HWND>(form->winId()), WM_GETOBJECT, 0, uiaRootObjectId);
    QVERIFY(QAccessible::isActive());

    generate(QStringLiteral("がっこう"));
    QTRY_COMPARE_WITH_TIMEOUT(
        heardTexts(), QStringList{QStringLiteral("ローマ字パスワード gakkou、桁数 6")}, 20000);

    clickThroughWindows(child<QPushButton>(form.get(), "SaveBtn"));
    QTRY_COMPARE_WITH_TIMEOUT(heardTexts().size(), 2, 20000);
    const QStringList saved = QDir().entryList({QStringLiteral("*.txt")}, QDir::Files);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(heardTexts().at(1), saved.first() + QStringLiteral(" に保存しました"));
    QVERIFY(QFile::remove(saved.first()));

    clickThroughWindows(child<QPushButton>(form.get(), "ClearBtn"));
    QTRY_COMPARE_WITH_TIMEOUT(heardTexts().size(), 3, 20000);
    QCOMPARE(heardTexts().at(2), QStringLiteral("確認 ボックスは空です"));
}

QTEST_MAIN(TestWindowOnWindows)
#include "tst_window_win.moc"
