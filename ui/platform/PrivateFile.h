#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes the content to a file at path that only its owner can read and write, replacing any
// file of that name whole or not at all. Returns the error text (the path and the system's
// reason) when it fails.
std::optional<QString> writePrivateFile(const QString &path, const QByteArray &content);
