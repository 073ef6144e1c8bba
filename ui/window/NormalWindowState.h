#pragma once

class QApplication;

// Kanabell's windows have a fixed size, but a desktop may still maximise one or make it full
// screen on its own (a shortcut, a command, a tiling rule). Every window of fixed size is then
// asked back to normal. On Wayland the compositor also checks that a maximised window is drawn
// at exactly the size it gave, and ends the program otherwise: such a window draws nothing
// until the compositor has put it back to normal.
void keepFixedSizeWindowsNormal(QApplication &application);
