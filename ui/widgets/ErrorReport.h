#pragma once

class QString;
class QWidget;

// Reports a failed command in a modal message box captioned with the program's name.
void showErrorReport(QWidget *parent, const QString &message);
