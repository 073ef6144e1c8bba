#pragma once

#include <QString>

#include <string_view>

// A text of the C library (strerror and the like), which it writes in the character set of the
// process's locale: in ja_JP.EUC-JP that is EUC-JP, which Qt would read as UTF-8.
QString fromSystemText(std::string_view text);
