#include "SessionBus.h"

// Windows programs use no D-Bus.
void startNoSessionBusOfOurOwn() {}
