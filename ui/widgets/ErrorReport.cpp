/*
 * Shows a critical box with an OK button and returns only once it closes.
 */
#include "ErrorReport.h"

#include <QMessageBox>

void showErrorReport(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kanabell"), message, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("ErrorReport"));
    box.exec();
}
