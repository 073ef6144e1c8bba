#pragma once

#include <QDeadlineTimer>

#include <chrono>
#include <functional>

class QEventLoop;

// Keeps the keys typed into a field waiting, with the window still drawing, while the input
// method gets ready for them, for a bounded time.
class KeyHold {
public:
    // `needed` tells whether the keys must still wait; `insideFocusHandler` says whether the
    // hold began inside the field's focus handler.
    using Condition = std::function<bool(bool insideFocusHandler)>;
    explicit KeyHold(Condition needed);

    void restart(std::chrono::milliseconds limit) { m_until.setRemainingTime(limit); }
    [[nodiscard]] bool hasExpired() const { return m_until.hasExpired(); }

    // Holds the keys until they need wait no longer or the time is up.
    void hold(bool insideFocusHandler);
    // Ends a hold under way once it is no longer needed.
    void recheck();

private:
    Condition m_needed;
    QDeadlineTimer m_until;
    QEventLoop *m_loop = nullptr;
    bool m_insideFocusHandler = false;
};
