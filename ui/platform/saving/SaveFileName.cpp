#include "SaveFileName.h"

#include <QStringView>

QString saveFileName(const QString &stamp)
{
    QString name;
    for (const QChar unit : QStringView(stamp).left(20)) {
        if (unit != u':' && unit != u'/' && unit != u' ')
            name.append(unit);
    }
    // Skips the century of a year-first date.
    return name.mid(2, 14) + QStringLiteral(".txt");
}
