#include "ToolkitTeardown.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A normal teardown takes well under a second, even on a busy machine.
constexpr auto teardownLimit = 5s;

} // namespace

void boundToolkitTeardown()
{
    // Only where the deadlock is: elsewhere the teardown may wait on purpose (an X11 clipboard
    // manager taking over what the program offered).
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    std::thread([] {
        std::this_thread::sleep_for(teardownLimit);
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    }).detach();
}
