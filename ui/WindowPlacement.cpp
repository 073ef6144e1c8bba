#include "WindowPlacement.h"

#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

void centreOnScreen(QWidget &window)
{
    window.adjustSize();
    const QRect available = window.screen()->availableGeometry();
    window.move(available.center() - window.rect().center());
}

void setKanabellIcon(QWidget &window)
{
    // Title bars and task switchers want small sizes; larger ones only slow the start, since
    // every size is decoded and sent to the window system. Launchers take the installed icon.
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/kanabell-%1.png").arg(size), QSize(size, size));
    window.setWindowIcon(icon);
}

} // namespace WindowPlacement
