#include "SystemText.h"

// The C runtime writes its texts in the ANSI code page, which Qt reads as the local 8-bit set.
QString fromSystemText(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
