#pragma once

class QWidget;

// Shared look of Kanabell's fixed-size windows.
namespace WindowPlacement {

// Moves a top-level window to the centre of the work area of the screen it is on, its frame
// (title bar and borders) included where the frame is known when the window is shown (Windows)
// or the X11 window manager announces it before. A window taller or wider than the work area
// starts at its top or left edge, its title bar on the screen.
void centreOnScreen(QWidget &window);

// Gives the window Kanabell's icon.
void setKanabellIcon(QWidget &window);

} // namespace WindowPlacement
