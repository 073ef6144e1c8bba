#pragma once

class QCoreApplication;

// Ends the program through its normal quit when the system asks it to stop: a desktop's logout,
// Ctrl+C in the terminal it was started from, that terminal closing. Whatever runs at that
// moment (a save above all) finishes first, and the windows close as on any quit, which puts
// the input method back. Only one call, after the application object exists.
void quitOnTerminationSignals(QCoreApplication &application);
