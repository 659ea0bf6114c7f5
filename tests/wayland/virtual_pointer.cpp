// A pointer for the headless compositor, which has no input device: it asks
// the compositor's virtual pointer protocol for one, so that windows receive
// pointer events. Commands on stdin, one a line, each answered "ok":
//   move X Y    the pointer to (X, Y) of a WIDTH x HEIGHT layout
//   press [right]    the left (or right) button down
//   release [right]  the same button up
// Usage: virtual_pointer WIDTH HEIGHT
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The protocol's two interfaces, as its description lists them; the request
// numbers follow that order.
const wl_interface* kNoTypes[8] = {};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},           {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},           {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},               {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},         {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}, {"destroy", "", kNoTypes}};
const wl_interface kManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

enum PointerRequest { kMotionAbsolute = 1, kButton = 2, kFrame = 4 };
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT
constexpr uint32_t kRightButton = 0x111; // BTN_RIGHT

wl_proxy* manager = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, kManagerInterface.name) == 0)
        manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: virtual_pointer WIDTH HEIGHT\n");
        return 2;
    }
    const uint32_t width = std::stoul(argv[1]);
    const uint32_t height = std::stoul(argv[2]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "the compositor offers no virtual pointer\n");
        return 1;
    }
    auto* pointer = wl_proxy_marshal_constructor(manager, 0, &kPointerInterface, nullptr, nullptr);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            uint32_t x = 0, y = 0;
            words >> x >> y;
            wl_proxy_marshal(pointer, kMotionAbsolute, now(), x, y, width, height);
        } else if (command == "press" || command == "release") {
            std::string button;
            words >> button;
            wl_proxy_marshal(pointer, kButton, now(), button == "right" ? kRightButton : kLeftButton,
                             uint32_t(command == "press" ? 1 : 0));
        } else {
            continue;
        }
        wl_proxy_marshal(pointer, kFrame);
        wl_display_roundtrip(display);
        std::printf("ok\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
