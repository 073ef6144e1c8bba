/*
 * Creates the three services in member order; the returned Platform owns them.
 */
#include "Platform.h"

Platform Platform::system()
{
    return Platform{createSystemClipboard(), createSystemInputMethod(),
                    createSystemSaveEnvironment()};
}
