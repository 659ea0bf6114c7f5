#include "platform/desktop/x11/warp_look_x11.h"

#include "platform/desktop/x11/x11_connection.h"

#include <chrono>
#include <utility>

X11WarpLook::X11WarpLook(xcb_connection_t* connection, int intervalMs)
    : m_connection(connection), m_intervalMs(intervalMs)
{
    if (const xcb_screen_t* screen = rootScreen(m_connection))
        m_root = screen->root;
    m_thread = std::thread([this] { run(); });
}

X11WarpLook::~X11WarpLook()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
    xcb_disconnect(m_connection);
}

void X11WarpLook::start(QPoint seen, std::function<void()> moved)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_started = true;
        m_seen = seen;
        m_moved = std::move(moved);
    }
    m_wake.notify_one();
}

void X11WarpLook::stop()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_started = false;
    m_moved = nullptr;
}

bool X11WarpLook::pointerAway(QPoint seen) const
{
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    return reply && reply->same_screen && QPoint(reply->root_x, reply->root_y) != seen;
}

void X11WarpLook::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ending) {
        if (!m_started) {
            m_wake.wait(lock, [this] { return m_started || m_ending; });
            continue;
        }
        // One interval after the start or the last look; a stop or the end
        // cuts it short.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs), [this] { return !m_started || m_ending; }))
            continue;
        const QPoint seen = m_seen;
        lock.unlock();
        const bool away = m_root && pointerAway(seen);
        lock.lock();
        if (away && m_started && m_seen == seen) {
            m_started = false;
            if (auto moved = std::exchange(m_moved, nullptr))
                moved();
        }
    }
}
