#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes the content to a file at path that only its owner can read and write, replacing any
// file of that name whole or not at all; a read-only file of that name is kept and the save
// fails. A relative path is taken in the process's working directory as it is at that moment;
// when that directory is gone (deleted), nothing is written anywhere. Returns the error text
// (the full path, the one a deleted working directory had included, and the system's reason in
// the user's language) when it fails.
std::optional<QString> writePrivateFile(const QString &path, const QByteArray &content);
