// A pointer device for tests under a wlroots compositor: the compositor treats it as it treats a
// mouse, so clicks reach windows with real input serials. Reads one command a line from standard
// input and answers "ok" once the compositor has handled it:
//   move X Y     the pointer to X,Y of the output layout
//   press        the left button down
//   release      the left button up
// Usage: kanabell-test-pointer LAYOUT_WIDTH LAYOUT_HEIGHT   (with WAYLAND_DISPLAY set)
#include "virtual-pointer-v1-client.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct Globals {
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void announceGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                    uint32_t)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        static_cast<Globals *>(data)->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void removeGlobal(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{announceGlobal, removeGlobal};

uint32_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

int fail(const char *message)
{
    std::fprintf(stderr, "kanabell-test-pointer: %s\n", message);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return fail("usage: kanabell-test-pointer LAYOUT_WIDTH LAYOUT_HEIGHT");
    const auto width = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto height = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (width == 0 || height == 0)
        return fail("the layout size must be positive");

    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return fail("cannot connect to the compositor");
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager)
        return fail("the compositor offers no virtual pointer");
    // No seat given: the compositor's default one.
    zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, nullptr);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream command(line);
        std::string verb;
        command >> verb;
        if (verb == "move") {
            uint32_t x = 0;
            uint32_t y = 0;
            if (!(command >> x >> y) || x > width || y > height)
                return fail("move needs X Y inside the layout");
            zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), x, y, width, height);
        } else if (verb == "press" || verb == "release") {
            zwlr_virtual_pointer_v1_button(pointer, nowMs(), BTN_LEFT,
                                           verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                           : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            return fail("unknown command");
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        // Once the compositor answers the round trip it has handled the event and sent what
        // it caused to the window under the pointer.
        if (wl_display_roundtrip(display) < 0)
            return fail("the compositor went away");
        std::cout << "ok" << std::endl;
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return EXIT_SUCCESS;
}
