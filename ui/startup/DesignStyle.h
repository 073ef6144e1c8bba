#pragma once

// Draws the window in the look its design was drawn in, where the toolkit would choose another:
// on Windows 11 the toolkit's Windows 11 style draws a taller menu bar, buttons inside their
// rectangles and an off-white box face, so the Windows 10 style is used there too. A style the
// user asked for (-style, QT_STYLE_OVERRIDE) stays. Nothing changes elsewhere.
void useTheDesignsStyle();
