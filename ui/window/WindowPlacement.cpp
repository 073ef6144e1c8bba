#include "WindowPlacement.h"

#include "FrameExtents.h"

#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace {

// Puts the centre of the window's frame (title bar and borders included) on the centre of the
// screen's work area.
void centreFrame(QWidget &window)
{
    QRect frame = window.frameGeometry();
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

namespace WindowPlacement {

void centreOnScreen(QWidget &window)
{
    window.adjustSize();
    // An X11 window manager adds the frame only once the window is shown, but may announce it
    // before; it then keeps the inside where it was put (the toolkit asks for static gravity).
    if (window.frameGeometry().size() == window.size()) {
        if (const auto extents = announcedFrameExtents(window)) {
            QRect frame = window.geometry().marginsAdded(*extents);
            frame.moveCenter(window.screen()->availableGeometry().center());
            window.move(frame.marginsRemoved(*extents).topLeft());
            return;
        }
    }
    centreFrame(window);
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
