#include "Main.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"

#include <QApplication>

#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kanabell"));
    try {
        installFontSubstitutions();
        TMainForm MainForm(Platform::system());
        MainForm.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        showErrorReport(nullptr, QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
