/*
 * Collects the default font's family, then those of four widget classes, and keeps each name once.
 */
#include "SystemFaces.h"

#include <QApplication>
#include <QFont>

QStringList systemFacesOfToolkitTexts()
{
    QStringList faces{QApplication::font().family()};
    for (const char *className : {"QMenu", "QMenuBar", "QMessageBox", "QTipLabel"})
        faces.append(QApplication::font(className).family());
    faces.removeDuplicates();
    return faces;
}
