/*
 * Blocks the caller in a nested event loop until the condition clears or time runs out.
 */
#include "KeyHold.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

KeyHold::KeyHold(Condition needed)
    : m_needed(std::move(needed))
{}

void KeyHold::hold(bool insideFocusHandler)
{
    if (m_loop || !m_needed(insideFocusHandler))
        return;
    QEventLoop loop;
    // Rounded up, so 0.4 ms left waits 1 ms, not 0.
    QTimer::singleShot(
        std::chrono::ceil<std::chrono::milliseconds>(m_until.remainingTimeAsDuration()), &loop,
        &QEventLoop::quit);
    m_loop = &loop;
    m_insideFocusHandler = insideFocusHandler;
    // User input stays queued, while other events still run and can reach recheck().
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_loop = nullptr;
}

void KeyHold::recheck()
{
    if (m_loop && !m_needed(m_insideFocusHandler))
        m_loop->quit();
}
