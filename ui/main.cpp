/*
 * Sets up the application, then runs the main window until the event loop ends, reporting a
 * standard exception raised on the way.
 */
#include "Main.h"
#include "platform/inputmethod/ToolkitContextChoice.h"
#include "platform/saving/SystemText.h"
#include "startup/DesignStyle.h"
#include "startup/DisplayConnection.h"
#include "startup/Fonts.h"
#include "startup/SessionBus.h"
#include "startup/TerminationSignals.h"
#include "startup/ToolkitTeardown.h"
#include "startup/ToolkitTranslations.h"
#include "widgets/ErrorReport.h"
#include "window/NormalWindowState.h"
#include "window/OwnTitleBar.h"

#include <QApplication>

#include <exception>
#include <optional>

int main(int argc, char *argv[])
{
    startNoSessionBusOfOurOwn();
    // Each guard sits in an optional so that it can end early: both span only the construction of
    // app and go in reverse order.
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
    useTheDesignsStyle();
    try {
        installFontSubstitutions();
        // Local to the try block, the window is destroyed before the error report or the teardown
        // step runs, while app still exists.
        TMainForm MainForm(Platform::system());
        MainForm.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        showErrorReport(nullptr, fromSystemText(error.what()));
    }
    boundToolkitTeardown();
    return 0;
}
