#include "SystemLocale.h"

#include <algorithm>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <type_traits>

namespace {

// "ja_JP.EUC-JP@modifier" -> "ja_JP": ICU wants only the language and territory.
QString languageAndTerritory(const QString &posixName)
{
    const auto end = std::find_if(posixName.cbegin(), posixName.cend(),
                                  [](QChar c) { return c == u'.' || c == u'@'; });
    return posixName.left(end - posixName.cbegin());
}

} // namespace

QString systemTimeLocale()
{
    // POSIX order; a variable that is set but empty counts as unset.
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return languageAndTerritory(value);
    }
    return QStringLiteral("C");
}

QByteArray systemCodeset()
{
    // newlocale reads LC_ALL, LC_CTYPE and LANG itself, and leaves the process's locale
    // alone. A locale that is not installed fails to load: the C library then runs in the
    // C locale, so this does too.
    using Locale = std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)>;
    Locale locale(newlocale(LC_CTYPE_MASK, "", nullptr), &freelocale);
    if (!locale)
        locale.reset(newlocale(LC_CTYPE_MASK, "C", nullptr));
    if (!locale)
        return QByteArrayLiteral("ANSI_X3.4-1968");
    return QByteArray(nl_langinfo_l(CODESET, locale.get()));
}
