#pragma once

// Gives every text field and text box of the program the screen-reader text handling of
// AccessibleText. Call once the application object exists and before any window is built.
void installAccessibleText();
