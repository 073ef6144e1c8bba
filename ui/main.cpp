#include "Main.h"
#include "DisplayCheck.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    if (!displayNamed(argc, argv)) {
        std::fputs("kanabell: no display (DISPLAY and WAYLAND_DISPLAY are unset): run it from a "
                   "desktop session.\n",
                   stderr);
        return 1;
    }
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
