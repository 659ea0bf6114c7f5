#pragma once

#include <QPoint>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Looks at the X pointer's place at a steady pace while started, from a
// thread and a connection of its own: a pointer that a program warps raises
// no raw motion, and this look wakes neither the main thread nor Qt's. The
// thread and the connection last from a start to its stop, so nothing of
// them stays while the pointer moves or the loupe is closed.
class X11WarpLook {
public:
    explicit X11WarpLook(int intervalMs) : m_intervalMs(intervalMs) {}
    ~X11WarpLook() { stop(); }
    X11WarpLook(const X11WarpLook&) = delete;
    X11WarpLook& operator=(const X11WarpLook&) = delete;

    // `moved` runs once, on the look thread, at the first look that finds
    // the pointer away from `seen`. False where no connection can be opened.
    bool start(QPoint seen, std::function<void()> moved);
    // Waits for the thread to end; `moved` is not run after.
    void stop();

private:
    int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
