#pragma once

// Exit statuses of kanabell-romaji: the values of BSD's <sysexits.h>, written out because
// Windows has no such header and the status must be the same on every system.
constexpr int exitOk = 0;
constexpr int exitUsage = 64;     // EX_USAGE: unknown option
constexpr int exitDataError = 65; // EX_DATAERR: invalid UTF-8
constexpr int exitSoftware = 70;  // EX_SOFTWARE: cannot happen
constexpr int exitIoError = 74;   // EX_IOERR: reading or writing failed
