// A pointer and a keyboard for the headless KWin, which has no input
// device: KWin's fake input protocol moves the pointer, presses its buttons
// and types keys (KWin lets any client use it when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS). Commands on stdin, one a line, each
// answered "ok" once KWin has it:
//   move X Y       the pointer to (X, Y) of the screen
//   press [right]  the left (or right) button down
//   release [right] the left (or right) button up
//   key CODE 1|0   the key of that Linux input code down (1) or up (0)
// Usage: kwin_pointer WIDTH HEIGHT (unused, as the other pointer helpers take them)
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The protocol's one interface, as its description lists it; the request
// numbers follow that order.
const wl_interface* kNoTypes[8] = {};
const wl_message kFakeInputRequests[] = {
    {"authenticate", "ss", kNoTypes},     {"pointer_motion", "ff", kNoTypes},
    {"button", "uu", kNoTypes},           {"axis", "uf", kNoTypes},
    {"touch_down", "2uff", kNoTypes},     {"touch_motion", "2uff", kNoTypes},
    {"touch_up", "2u", kNoTypes},         {"touch_cancel", "2", kNoTypes},
    {"touch_frame", "2", kNoTypes},       {"pointer_motion_absolute", "3ff", kNoTypes},
    {"keyboard_key", "4uu", kNoTypes},
};
const wl_interface kFakeInputInterface = {"org_kde_kwin_fake_input", 4, 11, kFakeInputRequests, 0, nullptr};

enum Request { kAuthenticate = 0, kButton = 2, kMotionAbsolute = 9, kKeyboardKey = 10 };
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT
constexpr uint32_t kRightButton = 0x111; // BTN_RIGHT

wl_proxy* fakeInput = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, kFakeInputInterface.name) == 0 && version >= 3)
        fakeInput = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kFakeInputInterface, std::min(version, 4u)));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "the compositor offers no fake input\n");
        return 1;
    }
    wl_proxy_marshal(fakeInput, kAuthenticate, "Mirvane tests", "drives the session test");
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            int x = 0, y = 0;
            words >> x >> y;
            wl_proxy_marshal(fakeInput, kMotionAbsolute, wl_fixed_from_int(x), wl_fixed_from_int(y));
        } else if (command == "press" || command == "release") {
            std::string button;
            words >> button;
            wl_proxy_marshal(fakeInput, kButton, button == "right" ? kRightButton : kLeftButton,
                             uint32_t(command == "press" ? 1 : 0));
        } else if (command == "key" && wl_proxy_get_version(fakeInput) >= 4) {
            uint32_t code = 0, down = 0;
            words >> code >> down;
            wl_proxy_marshal(fakeInput, kKeyboardKey, code, down);
        } else {
            continue;
        }
        wl_display_roundtrip(display);
        std::printf("ok\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
