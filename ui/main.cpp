#include "Main.h"
#include "DisplayConnection.h"
#include "NormalWindowState.h"
#include "OwnTitleBar.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/inputmethod/ToolkitContextChoice.h"
#include "platform/saving/SystemText.h"
#include "platform/ToolkitTranslations.h"
#include "SessionBus.h"
#include "TerminationSignals.h"
#include "ToolkitTeardown.h"

#include <QApplication>

#include <exception>
#include <optional>

int main(int argc, char *argv[])
{
    startNoSessionBusOfOurOwn();
    std::optional<ToolkitContextChoice> choosingInputContext(std::in_place);
    std::optional<DisplayConnectionGuard> connecting(std::in_place);
    QApplication app(argc, argv);
    connecting.reset();
    choosingInputContext.reset();
    quitOnTerminationSignals(app);
    drawOwnTitleBarsWhereNeeded(app);
    keepFixedSizeWindowsNormal(app);
    QApplication::setApplicationName(QStringLiteral("Kanabell"));
    installToolkitTranslations(app);
    try {
        installFontSubstitutions();
        TMainForm MainForm(Platform::system());
        MainForm.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        showErrorReport(nullptr, fromSystemText(error.what()));
    }
    boundToolkitTeardown();
    return 0;
}
