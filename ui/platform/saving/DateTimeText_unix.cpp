#include "DateTimeText.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/ures.h>

#include <memory>

namespace {

icu::Locale formatLocale(const QString &name)
{
    const icu::Locale locale(name.toUtf8().constData());
    // For a locale it has no data for, ICU would take the process's default locale, which it
    // reads from LANG and friends; the name must not depend on those.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUResourceBundlePointer bundle(ures_open(nullptr, locale.getName(), &status));
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING)
        return icu::Locale::getRoot();
    return locale;
}

// Takes the formatter that ICU's factory made.
QString formatted(icu::DateFormat *made, UDate when)
{
    const std::unique_ptr<icu::DateFormat> format(made);
    if (!format)
        return {};
    format->setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    format->format(when, text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString localeDateTimeText(const QDateTime &localTime, const QString &localeName)
{
    const icu::Locale locale = formatLocale(localeName);
    // The wall-clock fields read as GMT and shown in GMT come out as they went in: no zone
    // offset or daylight-saving rule of this machine can move them.
    const auto when = static_cast<UDate>(
        QDateTime(localTime.date(), localTime.time(), QTimeZone::utc()).toMSecsSinceEpoch());
    QString text =
        formatted(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale), when);
    if (localTime.time() != QTime(0, 0))
        text +=
            u' ' +
            formatted(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale), when);
    return text;
}
