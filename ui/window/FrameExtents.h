#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// The frame (title bar and borders) the window manager will put around a top-level window that
// is not shown yet, as the manager announces it; nothing where no manager says so within a
// moment (no manager, one that does not answer, or a system where the toolkit knows the frame
// itself). In the window's own coordinates.
std::optional<QMargins> announcedFrameExtents(const QWidget &window);
