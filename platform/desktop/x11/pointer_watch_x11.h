#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;
class QTimer;

// Tells the first move of the X pointer once armed, from the server's raw
// motion events on the screen tools' own connection: while the pointer stands
// still nothing is asked of the server and nothing wakes. A pointer that a
// program warps raises no raw motion, so the place is also looked at once a
// second while armed.
class X11PointerWatch {
public:
    X11PointerWatch();
    ~X11PointerWatch();
    X11PointerWatch(const X11PointerWatch&) = delete;
    X11PointerWatch& operator=(const X11PointerWatch&) = delete;

    // `moved` runs once, in the main thread, at the first move away from
    // `seen`. False, and `moved` is dropped, where the server has no XInput 2,
    // the tools have no connection of their own, or the pointer has left
    // `seen` already.
    bool arm(QPoint seen, std::function<void()> moved);

private:
    bool connect(xcb_connection_t* c);
    void select(bool rawMotion);
    bool drainMotion(bool read);
    void readEvents();
    void checkPlace();
    void tell();

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_opcode = 0; // the XInput extension's, 0 where the server lacks XInput 2
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_check;
    QPoint m_seen;
    std::function<void()> m_moved;
};
