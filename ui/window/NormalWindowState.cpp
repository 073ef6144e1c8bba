#include "NormalWindowState.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

constexpr Qt::WindowStates notNormal = Qt::WindowMaximized | Qt::WindowFullScreen;

// Having acknowledged a maximised state, a Wayland window must next show itself at exactly the
// compositor's size, which a window of fixed size cannot take: it shows nothing new until the
// compositor has it back at its own size. Qt 6.4 also keeps such a window at its own size when
// made full screen, and Weston then keeps a dialog full screen once it was drawn there; later
// Qt versions take the full-screen size and draw at it, which the compositor lets go again.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
constexpr Qt::WindowStates heldStates = Qt::WindowMaximized | Qt::WindowFullScreen;
#else
constexpr Qt::WindowStates heldStates = Qt::WindowMaximized;
#endif

class NormalStateKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The state the window system reports reaches the window itself, before its widget
        // learns of it and before the window is drawn at the new state.
        if (event->type() == QEvent::WindowStateChange && watched->isWindowType())
            stateReported(*static_cast<QWindow *>(watched));
        return false;
    }

private:
    static QWidget *fixedSizeWidgetOf(const QWindow &window)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == &window)
                return widget->minimumSize() == widget->maximumSize() ? widget : nullptr;
        }
        return nullptr;
    }

    void stateReported(const QWindow &window)
    {
        QWidget *widget = fixedSizeWidgetOf(window);
        if (!widget)
            return;
        if (window.windowStates() & notNormal) {
            if (QGuiApplication::platformName().startsWith(u"wayland") &&
                (window.windowStates() & heldStates) && widget->updatesEnabled()) {
                widget->setUpdatesEnabled(false);
                m_held.emplace_back(widget);
            }
            QMetaObject::invokeMethod(
                widget, [widget] { widget->setWindowState(widget->windowState() & ~notNormal); },
                Qt::QueuedConnection);
        } else {
            release(widget);
        }
    }

    void release(QWidget *widget)
    {
        std::erase_if(m_held, [widget](const QPointer<QWidget> &held) {
            if (held && held != widget)
                return false;
            if (held)
                held->setUpdatesEnabled(true);
            return true;
        });
    }

    std::vector<QPointer<QWidget>> m_held;
};

} // namespace

void keepFixedSizeWindowsNormal(QApplication &application)
{
    application.installEventFilter(new NormalStateKeeper(&application));
}
