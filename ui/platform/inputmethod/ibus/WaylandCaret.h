#pragma once

#include <QObject>

// Tells IBus where the caret is on Wayland, relative to the window's surface. A Wayland window
// does not know where it lies on screen, yet Qt 6.4's IBus support reports the caret in screen
// coordinates made from the window's own idea of its position, and the desktop (GNOME Shell
// draws Mozc's candidate window) puts the window there, far from the caret. The relative
// location, which the desktop adds to where it placed the window, is sent after each of Qt's
// reports, through Qt's own connection to the daemon: an input context takes calls only on the
// connection that created it.
class WaylandCaret final : public QObject {
    Q_OBJECT

public:
    explicit WaylandCaret(QObject *parent = nullptr);

private:
    void report();
};
