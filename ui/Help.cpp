/*
 * Builds the fixed-size help dialog from its generated form and centres it each time it is shown.
 */
#include "Help.h"
#include "ui_Help.h"

#include "window/WindowPlacement.h"

THelpForm::THelpForm(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::THelpForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(484, 384);
    WindowPlacement::setKanabellIcon(*this);
}

// Defined here because unique_ptr needs the complete Ui::THelpForm to delete it.
THelpForm::~THelpForm() = default;

void THelpForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    WindowPlacement::centreOnScreen(*this);
}
