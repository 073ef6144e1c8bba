#include "ToolkitContextChoice.h"

// Windows' input method is the window system's own; the toolkit's context stays.
ToolkitContextChoice::ToolkitContextChoice() = default;
ToolkitContextChoice::~ToolkitContextChoice() = default;
