#pragma once

// Whether the toolkit has a display to open a window on. On X11 and Wayland: a platform forced
// through the environment or the -platform argument, or a display named in the
// environment. Without one the toolkit aborts the process while starting.
bool displayNamed(int argc, char *argv[]);
