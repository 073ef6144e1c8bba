#include "CodePage.h"

QByteArray codesetOfCodePage(unsigned int codePage)
{
    constexpr unsigned int utf8CodePage = 65001;
    if (codePage == utf8CodePage)
        return QByteArrayLiteral("UTF-8");
    // ICU lists every ANSI code page (874, 932, 936, 949, 950, 1250-1258) and many more under
    // this alias.
    return QByteArrayLiteral("windows-").append(QByteArray::number(codePage));
}
