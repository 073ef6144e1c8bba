// Times a program from its start to its first top-level window being mapped, as any X client
// sees it from outside, then reports its resident memory once it has settled.
// Usage: window_start SETTLE_MS PROGRAM [ARG]...
// Prints: <milliseconds to the window> <window width> <window height> <RSS in KiB>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The number starts after the six characters of the label; strtol skips the blanks before
        // it and stops at the unit.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    // Reached when the process is gone or its status has no such line.
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fputs("Usage: window_start SETTLE_MS PROGRAM [ARG]...\n", stderr);
        return 64;
    }
    const int settleMs = std::atoi(argv[1]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("window_start: cannot connect to the X server\n", stderr);
        return 69;
    }
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection,
                                                                              xcb_disconnect);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Selecting this on the root window reports the mapping of its direct children, whichever
    // client owns them.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests, so the selection is pushed out before the program starts and can map
    // its window.
    xcb_flush(connection);

    // Taken before the fork, so process creation and loading count towards the result.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        // Reached only if execvp fails; _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }

    xcb_window_t window = 0;
    while (!window) {
        xcb_generic_event_t *event = xcb_wait_for_event(connection);
        if (!event)
            return 70;
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing the type.
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            // Override-redirect windows, such as menus and tooltips, don't end the wait.
            if (!map->override_redirect)
                window = map->window;
        }
        std::free(event);
    }
    // Stamped before the geometry request, whose round trip must not count.
    const auto shown = std::chrono::steady_clock::now();

    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    // Memory has to be read while the program is still running, so this comes before the signal.
    const long rss = residentKiB(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);

    std::printf("%.1f %d %d %ld\n",
                std::chrono::duration<double, std::milli>(shown - start).count(),
                geometry ? geometry->width : 0, geometry ? geometry->height : 0, rss);
    std::free(geometry);
    return 0;
}
