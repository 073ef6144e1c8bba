#include "WindowPlacement.h"

#include "FrameExtents.h"

#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace {

// Where the frame (title bar and borders included) goes: centred on the screen's work area.
// Along a side where it is longer than the work area (a large scale on a small screen) it
// starts at the work area's edge instead, so that the title bar, by which it is moved, and the
// menu stay on the screen.
QPoint frameTopLeft(QRect frame, const QRect &work)
{
    frame.moveCenter(work.center());
    if (frame.width() > work.width())
        frame.moveLeft(work.left());
    if (frame.height() > work.height())
        frame.moveTop(work.top());
    return frame.topLeft();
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
            frame.moveTopLeft(frameTopLeft(frame, window.screen()->availableGeometry()));
            window.move(frame.marginsRemoved(*extents).topLeft());
            return;
        }
    }
    window.move(frameTopLeft(window.frameGeometry(), window.screen()->availableGeometry()));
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
