#pragma once

#include <QPoint>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

// Looks at the X pointer's place at a steady pace from a thread of its own,
// on a connection of its own, while started: a pointer that a program warps
// raises no raw motion, and this look wakes neither the main thread nor
// Qt's. Stopped, the thread sleeps until started again.
class X11WarpLook {
public:
    // Takes `connection` (its own, used by the look thread alone).
    X11WarpLook(xcb_connection_t* connection, int intervalMs);
    ~X11WarpLook();
    X11WarpLook(const X11WarpLook&) = delete;
    X11WarpLook& operator=(const X11WarpLook&) = delete;

    // `moved` runs once, on the look thread, at the first look that finds
    // the pointer away from `seen`; the look then stops.
    void start(QPoint seen, std::function<void()> moved);
    void stop();

private:
    void run();
    bool pointerAway(QPoint seen) const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_started = false;
    bool m_ending = false;
    QPoint m_seen;
    std::function<void()> m_moved;
    std::thread m_thread;
};
