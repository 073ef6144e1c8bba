#include "SystemFaces.h"

// Fontconfig resolves the desktop's faces, with its own fallback for kana.
QStringList systemFacesOfToolkitTexts()
{
    return {};
}
