/*
 * Reads just the environment and the arguments and contacts no display; a variable set to an empty
 * text counts as not set.
 */
#include "DisplayCheck.h"

#include <QtGlobal>

#include <cstring>

bool displayNamed(int argc, char *argv[])
{
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}
