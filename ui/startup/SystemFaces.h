#pragma once

#include <QStringList>

// The faces the system gives the toolkit's own texts (menus, message boxes, the default font),
// where the program must see to it that they exist: on Windows, whose names vary by version
// and which Wine may not have. Empty where the system's font configuration falls back itself.
QStringList systemFacesOfToolkitTexts();
