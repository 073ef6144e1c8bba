/*
 * Replaces the running style with windowsvista when it is windows11 and neither the environment
 * nor the command line names one.
 */
#include "DesignStyle.h"

#include <QApplication>
#include <QStringList>
#include <QStyle>

#include <algorithm>

void useTheDesignsStyle()
{
    if (QApplication::style()->name().compare(u"windows11", Qt::CaseInsensitive) != 0)
        return;
    // The arguments as Windows gives them, the toolkit's own options included.
    const QStringList arguments = QCoreApplication::arguments();
    const bool chosen = qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE") ||
                        std::any_of(arguments.cbegin(), arguments.cend(), [](const QString &a) {
                            // Matches the bare option or its "=" form: "-style=fusion" counts as a
                            // choice, "-stylesheet" does not.
                            return a == u"-style" || a == u"--style" || a.startsWith(u"-style=") ||
                                   a.startsWith(u"--style=");
                        });
    if (!chosen)
        QApplication::setStyle(QStringLiteral("windowsvista"));
}
