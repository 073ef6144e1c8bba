#pragma once

// Where the desktop runs no D-Bus session bus, the D-Bus library would start one of its own (X11
// "autolaunch") as soon as anything asks for it (the input method, the accessibility bridge, the
// toolkit's theme), and that bus outlives the program. This turns the session bus off for this
// process in that case, before the application object exists; a bus the login announces (its
// address in the environment, or the user's bus in the runtime folder) is used as before.
void startNoSessionBusOfOurOwn();
