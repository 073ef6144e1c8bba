#pragma once

// Bounds the toolkit's own teardown at the end of the program. Qt's Wayland plugin can deadlock
// while it takes down its connection: its event thread waits in wl_display_read_events for a
// read that the main thread, by then joining that thread, never makes. Everything of the
// program is done and gone at that point, so on Wayland the process ends after a short bound
// instead of staying alive without a window. Call it right before the application object goes.
void boundToolkitTeardown();
