#include "DeliveryInputContext.h"

#include <private/qguiapplication_p.h>
#include <QKeyEvent>
#include <qpa/qplatformintegration.h>

#include <algorithm>

namespace {

// Keys the toolkit read but never delivered are forgotten once this many newer ones wait.
constexpr qsizetype readKeysKept = 64;

} // namespace

DeliveryInputContext::DeliveryInputContext(std::unique_ptr<QPlatformInputContext> toolkitContext)
    : m_toolkitContext(std::move(toolkitContext))
{
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
}

DeliveryInputContext::~DeliveryInputContext()
{
    QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
}

DeliveryInputContext *DeliveryInputContext::current()
{
    const QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? qobject_cast<DeliveryInputContext *>(integration->inputContext())
                       : nullptr;
}

bool DeliveryInputContext::pressKey(Qt::Key key, quint32 virtualKey, quint32 scanCode)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, virtualKey, 0);
    if (!m_toolkitContext->filterEvent(&press))
        return false;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, scanCode, virtualKey, 0);
    m_toolkitContext->filterEvent(&release);
    return true;
}

bool DeliveryInputContext::ReadKey::is(const DeliveredKey &key) const
{
    return type == key.keyType && timestamp == key.timestamp && scanCode == key.nativeScanCode &&
           virtualKey == key.nativeVirtualKey && nativeModifiers == key.nativeModifiers;
}

// The toolkit takes one window-system event handler: where another came first, keys are
// decided as read.
bool DeliveryInputContext::decidesAtDelivery() const
{
    return QWindowSystemInterfacePrivate::eventHandler == this;
}

bool DeliveryInputContext::filterEvent(const QEvent *event)
{
    if (!decidesAtDelivery() ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return m_toolkitContext->filterEvent(event);
    // Not the input method's yet: the toolkit queues the key for delivery, behind whatever it
    // read before it.
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (m_read.size() >= readKeysKept)
        m_read.removeFirst();
    m_read.append({key->type(), ulong(key->timestamp()), key->nativeScanCode(),
                   key->nativeVirtualKey(), key->nativeModifiers()});
    return false;
}

// Keys the input method hands back, or sends itself, are delivered as they come, as are keys
// of any other origin (and the shortcut checks made of a press): only the presses and releases
// read are offered to it.
bool DeliveryInputContext::sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event)
{
    if (event->type == QWindowSystemInterfacePrivate::Key) {
        const auto *key = static_cast<const DeliveredKey *>(event);
        if (takeRead(*key) && offer(*key)) {
            event->eventAccepted = true;
            return true;
        }
    }
    return QWindowSystemEventHandler::sendEvent(event);
}

bool DeliveryInputContext::takeRead(const DeliveredKey &key)
{
    const auto found = std::find_if(m_read.cbegin(), m_read.cend(),
                                    [&](const ReadKey &read) { return read.is(key); });
    if (found == m_read.cend())
        return false;
    m_read.erase(m_read.cbegin(), found + 1);
    return true;
}

bool DeliveryInputContext::offer(const DeliveredKey &key)
{
    // This may wait, and the toolkit read more keys meanwhile.
    if (m_beforeOffer)
        m_beforeOffer();
    QKeyEvent event(key.keyType, key.key, key.modifiers, key.nativeScanCode, key.nativeVirtualKey,
                    key.nativeModifiers, key.unicode, key.repeat, key.repeatCount);
    event.setTimestamp(key.timestamp);
    return m_toolkitContext->filterEvent(&event);
}

bool DeliveryInputContext::isValid() const
{
    return m_toolkitContext->isValid();
}

bool DeliveryInputContext::hasCapability(Capability capability) const
{
    return m_toolkitContext->hasCapability(capability);
}

void DeliveryInputContext::reset()
{
    m_toolkitContext->reset();
}

void DeliveryInputContext::commit()
{
    m_toolkitContext->commit();
}

void DeliveryInputContext::update(Qt::InputMethodQueries queries)
{
    m_toolkitContext->update(queries);
}

void DeliveryInputContext::invokeAction(QInputMethod::Action action, int cursorPosition)
{
    m_toolkitContext->invokeAction(action, cursorPosition);
}

QRectF DeliveryInputContext::keyboardRect() const
{
    return m_toolkitContext->keyboardRect();
}

bool DeliveryInputContext::isAnimating() const
{
    return m_toolkitContext->isAnimating();
}

void DeliveryInputContext::showInputPanel()
{
    m_toolkitContext->showInputPanel();
}

void DeliveryInputContext::hideInputPanel()
{
    m_toolkitContext->hideInputPanel();
}

bool DeliveryInputContext::isInputPanelVisible() const
{
    return m_toolkitContext->isInputPanelVisible();
}

QLocale DeliveryInputContext::locale() const
{
    return m_toolkitContext->locale();
}

Qt::LayoutDirection DeliveryInputContext::inputDirection() const
{
    return m_toolkitContext->inputDirection();
}

void DeliveryInputContext::setFocusObject(QObject *object)
{
    m_toolkitContext->setFocusObject(object);
}
