#include "SystemText.h"

#include "SystemConverter.h"

#include <langinfo.h>

QString fromSystemText(std::string_view text)
{
    // The set the C library writes in now: Qt may have switched LC_CTYPE to UTF-8 at start.
    const char *codeset = ::nl_langinfo(CODESET);
    const auto converter = SystemConverter::open(codeset, "UTF-8");
    if (!converter)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const auto oneByte = [](QByteArrayView) -> std::size_t { return 1; };
    return QString::fromUtf8(converter->convert(
        QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), oneByte, "?"));
}
