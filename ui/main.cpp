#include "Main.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QScreen>

#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kanabell"));
    try {
        installFontSubstitutions();
        TMainForm MainForm(Platform::system());
        MainForm.adjustSize();
        // Centre on the screen; the size is fixed, so this holds for the whole run.
        const QRect screen = MainForm.screen()->availableGeometry();
        MainForm.move(screen.center() - MainForm.rect().center());
        MainForm.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        showErrorReport(nullptr, QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
