#include "SystemLocale.h"

#include "CodePage.h"

#include <windows.h>

QString systemTimeLocale()
{
    // The user's locale from the regional settings, e.g. "ja-JP"; ICU writes "ja_JP".
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    if (length <= 1)
        return QStringLiteral("C");
    return QString::fromWCharArray(name, length - 1).replace(u'-', u'_');
}

QByteArray systemCodeset()
{
    // Programs that write "ANSI" text files use the system's ANSI code page.
    return codesetOfCodePage(GetACP());
}
