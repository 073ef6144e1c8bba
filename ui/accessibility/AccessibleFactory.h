#pragma once

// Gives the program's text fields and text boxes the screen-reader text handling of
// AccessibleText, and announcements their notification role. Call once the application object
// exists and before any window is built; a second call changes nothing.
void installAccessibleInterfaces();
