#include "ToolkitTranslations.h"

#include <QCoreApplication>
#include <QString>

// The zip and the installer carry them in a folder beside the program.
QString toolkitTranslationsFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}
