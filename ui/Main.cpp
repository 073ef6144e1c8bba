#include "Main.h"
#include "ui_Main.h"

#include "accessibility/AccessibleFactory.h"
#include "accessibility/Announcement.h"
#include "Help.h"
#include "HiraToRomaji.h"
#include "platform/clipboard/SecretCopies.h"
#include "platform/saving/DateTimeText.h"
#include "platform/saving/PrivateFile.h"
#include "platform/saving/SaveFileName.h"
#include "platform/saving/TextEncoding.h"
#include "version.h"
#include "widgets/ErrorReport.h"
#include "widgets/FirstLineOnly.h"
#include "window/WindowPlacement.h"

#include <QLayout>
#include <QMessageBox>

#include <initializer_list>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

const QString crlf = QStringLiteral("\r\n");

QFont designFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

void setColours(QWidget *field, const QColor &text, const QColor &background)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    field->setPalette(palette);
}

std::u16string_view toU16View(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()),
            static_cast<std::size_t>(text.size())};
}

} // namespace

TMainForm::TMainForm(Platform platform, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMainForm>())
    , m_platform(std::move(platform))
{
    installAccessibleInterfaces();
    ui->setupUi(this);
    WindowPlacement::setKanabellIcon(*this);
    applyDesignLook();
    // A thin, fixed border on Windows, where a window of fixed size still gets a sizing frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // The client area below the menu bar has a fixed size; the window follows it and
    // cannot be resized.
    centralWidget()->setFixedSize(631, 484);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // A password phrase may be long; lift the line edits' default cap.
    ui->HiraEdit->setMaxLength(std::numeric_limits<int>::max());
    ui->RomajiEdit->setMaxLength(std::numeric_limits<int>::max());
    // A paste of a copied entry (the phrase, a line break, the password) gives the phrase alone.
    ui->HiraEdit->setValidator(new FirstLineOnly(ui->HiraEdit));
    ui->HiraEdit->installEventFilter(this);
    markToolkitCopiesAsSecret(this);

    connect(ui->MakeRomajiBtn, &QPushButton::clicked, this, &TMainForm::MakeRomajiBtnClick);
    connect(ui->RomajiEdit, &ClickableLineEdit::clicked, this, &TMainForm::RomajiEditClick);
    connect(ui->ResultMemo, &ConfirmationBox::mousePressed, this, &TMainForm::ResultMemoMouseDown);
    connect(ui->SaveBtn, &QPushButton::clicked, this, &TMainForm::SaveBtnClick);
    connect(ui->ClearBtn, &QPushButton::clicked, this, &TMainForm::ClearBtnClick);
    connect(ui->ExitMenu, &QAction::triggered, this, &TMainForm::ExitMenuClick);
    connect(ui->SoftMenu, &QAction::triggered, this, &TMainForm::SoftMenuClick);
    connect(ui->AboutMenu, &QAction::triggered, this, &TMainForm::AboutMenuClick);
}

TMainForm::~TMainForm() = default;

// Fonts are given in pixels, which a .ui file cannot express; labels, the button and the menu
// take their font from their parent, as the design has it.
void TMainForm::applyDesignLook()
{
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");
    setFont(designFont(gothic, 13));
    for (QWidget *widget :
         std::initializer_list<QWidget *>{ui->GroupBox3, ui->Label8, ui->SaveBtn, ui->ClearBtn})
        widget->setFont(designFont(gothic, 16));
    ui->HiraEdit->setFont(designFont(mincho, 27));
    ui->RomajiEdit->setFont(designFont(mincho, 27));
    ui->KetaEdit->setFont(designFont(QStringLiteral("Yu Gothic UI"), 16));
    ui->ResultMemo->setFont(designFont(QStringLiteral("MS UI Gothic"), 19));

    setColours(ui->HiraEdit, QColor(u"navy"_s), QColor(u"antiquewhite"_s));
    setColours(ui->RomajiEdit, Qt::white, QColor(u"steelblue"_s));
    setColours(ui->KetaEdit, Qt::black, Qt::yellow);
}

QString TMainForm::resultText() const
{
    return ui->ResultMemo->crlfText();
}

void TMainForm::MakeRomajiBtnClick()
{
    const QString hiragana = ui->HiraEdit->text();
    if (hiragana.isEmpty()) {
        ui->RomajiEdit->clear();
        return;
    }
    const std::u16string romaji = HiraToRomaji(toU16View(hiragana));
    ui->RomajiEdit->setText(QString::fromStdU16String(romaji));
    // A long password shows its first letters, as a Windows edit control shows it.
    ui->RomajiEdit->setCursorPosition(0);

    const QString shownRomaji = ui->RomajiEdit->text();
    ui->KetaEdit->setText(QString::number(shownRomaji.size()));

    const QString entry = ui->HiraEdit->text() + crlf + shownRomaji + crlf;
    if (putOnClipboard(entry)) {
        ui->ResultMemo->appendLines(entry);
        announce(ui->MakeRomajiBtn,
                 u"ローマ字パスワード %1、桁数 %2"_s.arg(shownRomaji, ui->KetaEdit->text()));
    }
}

void TMainForm::RomajiEditClick()
{
    ui->RomajiEdit->setReadOnly(false);
    if (!putOnClipboard(ui->RomajiEdit->text()))
        return; // stays editable until a later click gets through
    ui->RomajiEdit->setReadOnly(true);
}

void TMainForm::ResultMemoMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    // The box has already moved the caret for this press.
    putOnClipboard(ui->ResultMemo->caretLine());
}

bool TMainForm::putOnClipboard(const QString &text)
{
    if (const auto failure = m_platform.clipboard->setText(text)) {
        showErrorReport(this, QStringLiteral("クリップボード %1 を開けません").arg(*failure));
        return false;
    }
    return true;
}

void TMainForm::SaveBtnClick()
{
    const SaveEnvironment &environment = *m_platform.saveEnvironment;
    const QString stamp = localeDateTimeText(environment.now(), environment.timeLocale());
    const QByteArray content = encodeText(resultText(), environment.codeset());
    // The bare name is resolved by the system at the moment of writing: the list goes into the
    // working directory or nowhere.
    const QString fileName = saveFileName(stamp);
    if (const auto failure = writePrivateFile(fileName, content))
        showErrorReport(this, *failure);
    else
        announce(ui->SaveBtn, u"%1 に保存しました"_s.arg(fileName));
}

void TMainForm::ClearBtnClick()
{
    ui->ResultMemo->clear();
    announce(ui->ClearBtn, u"確認 ボックスは空です"_s);
}

void TMainForm::ExitMenuClick()
{
    close();
}

void TMainForm::AboutMenuClick()
{
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral(KANABELL_NAME),
                      QStringLiteral(KANABELL_NAME " バージョン " KANABELL_VERSION "\n"
                                                   "製品バージョン " KANABELL_PRODUCT_VERSION),
                      QMessageBox::Ok, this);
    about.setObjectName(QStringLiteral("AboutMessage"));
    about.exec();
}

void TMainForm::SoftMenuClick()
{
    // A fresh window each time: nothing, not even a moved position, carries over.
    THelpForm HelpForm(this);
    HelpForm.exec();
}

void TMainForm::FormShow()
{
    // Without a window manager nobody else hands the keyboard to a new window.
    activateWindow();
    ui->HiraEdit->setFocus();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        WindowPlacement::centreOnScreen(*this);
        FormShow();
    }
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->HiraEdit && event->type() == QEvent::FocusIn)
        m_platform.inputMethod->switchToHiragana(ui->HiraEdit);
    else if (watched == ui->HiraEdit && event->type() == QEvent::FocusOut)
        m_platform.inputMethod->fieldLostFocus();
    return QMainWindow::eventFilter(watched, event);
}
