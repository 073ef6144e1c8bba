#pragma once

class QDateTime;
class QString;

// The locale's standard date-time text (ICU's short date, a space, its medium time; on Windows
// the system's own short date and long time) for the wall-clock date and time as given,
// whatever the machine's time zone. At exactly midnight it is the date alone. A locale ICU has
// no data for gets ICU's root formats, "2025-11-11 15:44:03"; one Windows does not know gets
// Windows' invariant formats, "11/11/2025 15:44:03".
QString localeDateTimeText(const QDateTime &localTime, const QString &localeName);
