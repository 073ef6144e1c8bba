#pragma once

#include <QByteArray>

// The name by which ICU knows a Windows code page, e.g. 932 -> "windows-932" (Shift_JIS as
// Windows writes it), 65001 -> "UTF-8". A page ICU does not know gives a name it rejects,
// which the text encoding then treats as UTF-8.
QByteArray codesetOfCodePage(unsigned int codePage);
