#include "ToolkitTranslations.h"

#include <QLibraryInfo>
#include <QString>

// Where the distribution puts them (Debian: qt6-translations-l10n).
QString toolkitTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
