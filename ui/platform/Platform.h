#pragma once

#include "clipboard/Clipboard.h"
#include "inputmethod/InputMethod.h"
#include "saving/SaveEnvironment.h"

#include <memory>

// The desktop services the main window relies on; tests hand in their own.
struct Platform {
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<InputMethod> inputMethod;
    std::unique_ptr<SaveEnvironment> saveEnvironment;

    static Platform system();
};
