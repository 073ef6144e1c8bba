#pragma once

#include <QByteArray>
#include <QString>

// The text in the given narrow character set, as it is written to a file: no byte-order mark,
// line ends untouched. UTF-8 for UTF-8, for 7-bit ASCII (which would lose every kana) and for a
// character set the system's converter does not know. A character the set cannot hold becomes
// '?' as the set writes it.
QByteArray encodeText(const QString &text, const QByteArray &codeset);
