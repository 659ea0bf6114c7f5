/*
 * Watches the pointer from a thread with its own connection, checking every m_intervalMs
 * milliseconds until it moves or a stop comes. start() first stops any earlier look. m_mutex
 * guards m_stopping, and `moved` runs while the mutex is held, so once stop() has set the flag the
 * callback cannot start.
 */
#include "platform/desktop/x11/warp_look_x11.h"

#include "platform/desktop/x11/x11_connection.h"

#include <chrono>
#include <utility>

namespace {

// Whether the pointer is away from `seen`; false where the server does not say.
bool pointerAway(xcb_connection_t* c, xcb_window_t root, QPoint seen)
{
    const Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    return reply && reply->same_screen && QPoint(reply->root_x, reply->root_y) != seen;
}

} // namespace

bool X11WarpLook::start(QPoint seen, std::function<void()> moved)
{
    stop();
    xcb_connection_t* c = newScreenToolsConnection();
    const xcb_screen_t* screen = c ? rootScreen(c) : nullptr;
    if (!screen) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    m_stopping = false;
    // The thread owns `c` and disconnects it when it ends; stop() only joins.
    m_thread = std::thread([this, c, root = screen->root, seen, moved = std::move(moved)] {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto interval = std::chrono::milliseconds(m_intervalMs);
        // wait_for returns true as soon as m_stopping is set, which ends the loop. Otherwise it
        // times out after each interval.
        while (!m_wake.wait_for(lock, interval, [this] { return m_stopping; })) {
            // The lock is released for the round trip, so stop() is not held up while the reply is
            // awaited.
            lock.unlock();
            const bool away = pointerAway(c, root, seen);
            lock.lock();
            // The flag is checked again after relocking, because stop() may have set it during the
            // query.
            if (away && !m_stopping) {
                moved();
                break;
            }
        }
        lock.unlock();
        xcb_disconnect(c);
    });
    return true;
}

void X11WarpLook::stop()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}
