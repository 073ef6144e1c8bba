#pragma once

class QObject;

// Marks as secret what the toolkit itself puts on the clipboard or the X11 selection from the
// window's fields and list (the copy keys, the context menu, text selected with the mouse), as
// Kanabell's own copies are: all of it is a password or the phrase that makes one. Stays in
// force while context lives.
void markToolkitCopiesAsSecret(QObject *context);
