#include "ToolkitTranslations.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <memory>

bool installToolkitTranslations(QCoreApplication &application)
{
    // Japanese always: the window's own texts are Japanese in every locale.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), toolkitTranslationsFolder()))
        return false;
    // The application keeps it for as long as it shows any text.
    translator->setParent(&application);
    return QCoreApplication::installTranslator(translator.release());
}
