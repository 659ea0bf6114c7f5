#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <xcb/xcb.h>

#include "platform/desktop/x11/warp_look_x11.h"

class QSocketNotifier;

// Tells the first move of the X pointer once armed, from the server's raw
// motion events on the screen tools' own connection: a move of the pointing
// device is told at once, and nothing else wakes the main thread while the
// pointer stands still. A pointer that a program warps raises no raw motion,
// so a thread of its own also looks at its place at the loupe's pace.
class X11PointerWatch {
public:
    X11PointerWatch();
    ~X11PointerWatch();
    X11PointerWatch(const X11PointerWatch&) = delete;
    X11PointerWatch& operator=(const X11PointerWatch&) = delete;

    // `moved` runs once, in the main thread, at the first move away from
    // `seen`. False, and `moved` is dropped, where the server has no XInput 2,
    // the tools have no connections of their own, or the pointer has left
    // `seen` already.
    bool arm(QPoint seen, std::function<void()> moved);

    // How often the place is looked at for a warped pointer: the loupe's step.
    static constexpr int kWarpLookMs = 150;

private:
    bool connect(xcb_connection_t* c);
    void select(bool rawMotion);
    bool drainMotion(bool read);
    void readEvents();
    void tell();

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_opcode = 0; // the XInput extension's, 0 where the server lacks XInput 2
    std::unique_ptr<QSocketNotifier> m_notifier;
    X11WarpLook m_look{kWarpLookMs};
    std::function<void()> m_moved;
    unsigned m_armings = 0; // tells a look's news from an earlier arming
};
