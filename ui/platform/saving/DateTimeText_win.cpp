#include "DateTimeText.h"

#include <QDateTime>
#include <QString>

#include <string>

#include <windows.h>

namespace {

// Windows' text of the given length with its terminating zero; empty when the call failed.
QString fromWindows(const wchar_t *text, int lengthWithZero)
{
    return lengthWithZero > 1 ? QString::fromWCharArray(text, lengthWithZero - 1) : QString();
}

} // namespace

QString localeDateTimeText(const QDateTime &localTime, const QString &localeName)
{
    // The regional settings' name ("ja-JP"); a locale Windows does not know gets its invariant
    // formats.
    std::wstring locale = QString(localeName).replace(u'_', u'-').toStdWString();
    if (localeName == u"C" || !IsValidLocaleName(locale.c_str()))
        locale = LOCALE_NAME_INVARIANT;

    const QDate date = localTime.date();
    const QTime time = localTime.time();
    SYSTEMTIME when{};
    when.wYear = static_cast<WORD>(date.year());
    when.wMonth = static_cast<WORD>(date.month());
    when.wDay = static_cast<WORD>(date.day());
    when.wHour = static_cast<WORD>(time.hour());
    when.wMinute = static_cast<WORD>(time.minute());
    when.wSecond = static_cast<WORD>(time.second());

    // The short date and the long time, as the system's own programs show them.
    wchar_t text[128];
    QString result = fromWindows(
        text, GetDateFormatEx(locale.c_str(), DATE_SHORTDATE, &when, nullptr, text, 128, nullptr));
    if (time != QTime(0, 0))
        result +=
            u' ' + fromWindows(text, GetTimeFormatEx(locale.c_str(), 0, &when, nullptr, text, 128));
    return result;
}
