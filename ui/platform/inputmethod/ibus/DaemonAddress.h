#pragma once

#include <QString>

// Where this user's IBus daemon for this display listens, found the way the toolkit's own IBus
// support finds it: the file named by IBUS_ADDRESS_FILE, or the one the daemon writes under the
// user's configuration folder for this display. Empty when there is no such file, or the daemon
// it names is not running as this user.
QString ibusDaemonAddress();
