#include "WindowPlacement.h"

#include <QEvent>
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

// An X11 window manager frames a window only after it is shown, so its title bar is not known
// when the window is first placed: once the frame arrives, the window is centred again, frame
// included. Before that nobody (not the user) can have moved it. Where no frame ever comes
// (no window manager), this only watches.
class CentreOnceFramed final : public QObject {
public:
    static constexpr QLatin1StringView name{"CentreOnceFramed"};

    explicit CentreOnceFramed(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        setObjectName(name);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The frame may leave the inside where it was (no move), but it comes before the
        // window is drawn or given the keyboard.
        const auto type = event->type();
        if (watched == &m_window &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
             type == QEvent::WindowActivate) &&
            m_window.frameGeometry().size() != m_window.size()) {
            m_window.removeEventFilter(this);
            centreFrame(m_window);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
};

} // namespace

namespace WindowPlacement {

void centreOnScreen(QWidget &window)
{
    window.adjustSize();
    centreFrame(window);
    if (window.frameGeometry().size() == window.size() &&
        !window.findChild<QObject *>(CentreOnceFramed::name, Qt::FindDirectChildrenOnly))
        new CentreOnceFramed(window);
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
