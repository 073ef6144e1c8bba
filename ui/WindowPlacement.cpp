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
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kanabell-%1.png").arg(size), QSize(size, size));
    window.setWindowIcon(icon);
}

} // namespace WindowPlacement
