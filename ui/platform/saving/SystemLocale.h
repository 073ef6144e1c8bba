#pragma once

#include <QByteArray>
#include <QString>

// The user's locale as saving needs it, read the way each system keeps it.

// Language and territory of the locale that formats dates and times, e.g. "ja_JP"; "C"
// when none is set.
QString systemTimeLocale();

// The narrow character set that text files are written in, by the name the system's converter
// knows.
QByteArray systemCodeset();
