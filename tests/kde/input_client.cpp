// Keys and a pointer for tests under KWin, through its fake-input protocol: KWin feeds the
// events through its own input path, so they reach native and Xwayland windows, and the input
// method, as a keyboard's and a mouse's do. Reads one line at a time from standard input, each
// a list of commands separated by ';', sends them at once and answers "ok" once KWin has
// handled them all:
//   move X Y       the pointer to X,Y of the screen
//   press, release the left button down or up
//   key CODE...    presses and lets go each evdev key code in turn
//   hold CODE      a key down; free CODE: that key up
//   type TEXT      lower-case Latin letters, each as its key
// Usage: kanabell-test-kde-input   (with WAYLAND_DISPLAY set)
#include "fake-input-client.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct Globals {
    org_kde_kwin_fake_input *input = nullptr;
};

void announceGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                    uint32_t version)
{
    // Version 4 brings the keyboard.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        static_cast<Globals *>(data)->input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void removeGlobal(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{announceGlobal, removeGlobal};

int fail(const char *message)
{
    std::fprintf(stderr, "kanabell-test-kde-input: %s\n", message);
    return EXIT_FAILURE;
}

// The evdev code of a lower-case Latin letter on a US keyboard; 0 for anything else.
uint32_t letterKey(char letter)
{
    static constexpr uint32_t codes[] = {
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    return letter >= 'a' && letter <= 'z' ? codes[letter - 'a'] : 0;
}

class Device {
public:
    explicit Device(org_kde_kwin_fake_input *input)
        : m_input(input)
    {}

    // False for a command it does not know or whose arguments are wrong.
    bool run(const std::string &text)
    {
        std::istringstream command(text);
        std::string verb;
        if (!(command >> verb))
            return true;
        if (verb == "move") {
            double x = 0;
            double y = 0;
            if (!(command >> x >> y))
                return false;
            org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (verb == "press" || verb == "release") {
            org_kde_kwin_fake_input_button(m_input, BTN_LEFT,
                                           verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                           : WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (verb == "key") {
            uint32_t code = 0;
            while (command >> code) {
                key(code, true);
                key(code, false);
            }
        } else if (verb == "hold" || verb == "free") {
            uint32_t code = 0;
            if (!(command >> code))
                return false;
            key(code, verb == "hold");
        } else if (verb == "type") {
            std::string letters;
            command >> letters;
            for (const char letter : letters) {
                const uint32_t code = letterKey(letter);
                if (code == 0)
                    return false;
                key(code, true);
                key(code, false);
            }
        } else {
            return false;
        }
        return true;
    }

private:
    void key(uint32_t code, bool down)
    {
        org_kde_kwin_fake_input_keyboard_key(
            m_input, code, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }

    org_kde_kwin_fake_input *m_input;
};

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return fail("cannot connect to the compositor");
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.input)
        return fail("the compositor offers no fake input of version 4");
    org_kde_kwin_fake_input_authenticate(globals.input, "Kanabell tests", "drives the window");
    Device device(globals.input);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream commands(line);
        std::string command;
        while (std::getline(commands, command, ';')) {
            if (!device.run(command))
                return fail(("cannot do: " + command).c_str());
        }
        // Once KWin answers the round trip it has handled every event sent before it.
        if (wl_display_roundtrip(display) < 0)
            return fail("the compositor went away");
        std::cout << "ok" << std::endl;
    }

    org_kde_kwin_fake_input_destroy(globals.input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return EXIT_SUCCESS;
}
