#include "FrameExtents.h"

// Windows gives the toolkit the frame as soon as the window exists.
std::optional<QMargins> announcedFrameExtents(const QWidget &)
{
    return std::nullopt;
}
