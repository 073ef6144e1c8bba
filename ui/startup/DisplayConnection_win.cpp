#include "DisplayConnection.h"

// Windows always has its display: there is no failed connection to catch, and nothing of the
// toolkit's to hold back. Holding it would take a file, and tmpfile() puts one in the root of
// the current drive; the window writes nothing outside the folder it was started in.
DisplayConnectionGuard::DisplayConnectionGuard() = default;

DisplayConnectionGuard::~DisplayConnectionGuard() = default;
