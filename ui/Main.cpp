#include "Main.h"
#include "ui_Main.h"

#include "HiraToRomaji.h"
#include "platform/ErrorReport.h"

#include <QLayout>
#include <QScreen>

#include <limits>
#include <string_view>

namespace {

const QString crlf = QStringLiteral("\r\n");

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
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The client area below the menu bar has a fixed size; the window follows it and
    // cannot be resized.
    centralWidget()->setFixedSize(631, 484);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // A password phrase may be long; lift the line edits' default cap.
    ui->HiraEdit->setMaxLength(std::numeric_limits<int>::max());
    ui->RomajiEdit->setMaxLength(std::numeric_limits<int>::max());
    ui->HiraEdit->installEventFilter(this);

    connect(ui->MakeRomajiBtn, &QPushButton::clicked, this, &TMainForm::MakeRomajiBtnClick);
    connect(ui->RomajiEdit, &ClickableLineEdit::clicked, this, &TMainForm::RomajiEditClick);
    connect(ui->ResultMemo, &ConfirmationBox::mousePressed, this, &TMainForm::ResultMemoMouseDown);
    connect(ui->ExitMenu, &QAction::triggered, this, &TMainForm::ExitMenuClick);
}

TMainForm::~TMainForm() = default;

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

    const QString shownRomaji = ui->RomajiEdit->text();
    ui->KetaEdit->setText(QString::number(shownRomaji.size()));

    const QString entry = ui->HiraEdit->text() + crlf + shownRomaji + crlf;
    if (putOnClipboard(entry))
        ui->ResultMemo->appendLines(entry);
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

void TMainForm::ExitMenuClick()
{
    close();
}

void TMainForm::FormShow()
{
    // Without a window manager nobody else hands the keyboard to a new window.
    activateWindow();
    ui->HiraEdit->setFocus();
}

void TMainForm::centreOnScreen()
{
    adjustSize();
    const QRect available = screen()->availableGeometry();
    move(available.center() - rect().center());
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        centreOnScreen();
        FormShow();
    }
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->HiraEdit && event->type() == QEvent::FocusIn)
        m_platform.inputMethod->switchToHiragana(ui->HiraEdit);
    return QMainWindow::eventFilter(watched, event);
}
