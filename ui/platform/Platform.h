#pragma once

#include "Clipboard.h"
#include "InputMethod.h"

#include <memory>

// The desktop services the main window relies on; tests hand in their own.
struct Platform {
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<InputMethod> inputMethod;

    static Platform system();
};
