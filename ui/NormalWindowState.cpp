#include "NormalWindowState.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

constexpr Qt::WindowStates notNormal = Qt::WindowMaximized | Qt::WindowFullScreen;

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
            // Having acknowledged a maximised state, a Wayland window must next show itself
            // at exactly the compositor's size, which this one cannot take; and Weston keeps a
            // dialog full screen once it was drawn there, whatever it asks. The window shows
            // nothing new until the compositor has it back at its own size.
            if (QGuiApplication::platformName().startsWith(u"wayland") &&
                widget->updatesEnabled()) {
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
