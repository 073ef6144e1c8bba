#include "CopyConfirmation.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// The news comes after one round trip to the compositor, a few milliseconds even on a busy
// machine; only a dropped copy waits this long.
constexpr auto answerLimit = 2s;

} // namespace

bool clipboardTakenBySession(QClipboard &clipboard)
{
    if (!clipboard.ownsClipboard())
        return false;
    if (!QGuiApplication::platformName().startsWith(u"wayland") || !QGuiApplication::focusWindow())
        return true;

    QEventLoop loop;
    bool taken = false;
    QObject::connect(&clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard)
            return;
        // Asked at once: the copy may be replaced by another program right after.
        taken = clipboard.ownsClipboard();
        loop.quit();
    });
    QTimer::singleShot(answerLimit, &loop, &QEventLoop::quit);
    // No key or click may start another handler inside the one that copies.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return taken;
}
