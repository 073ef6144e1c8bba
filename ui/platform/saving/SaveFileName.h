#pragma once

#include <QString>

// The name the confirmation box is saved under, made from the locale's date-time text: its
// first 20 UTF-16 units less ':', '/' and ' ', then from the third of those on at most 14,
// and ".txt". "2025/11/11 15:44:03" -> "251111154403.txt".
QString saveFileName(const QString &stamp);
