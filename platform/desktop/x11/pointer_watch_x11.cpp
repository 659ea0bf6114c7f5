#include "platform/desktop/x11/pointer_watch_x11.h"

#include "platform/desktop/x11/screen_x11.h"
#include "platform/desktop/x11/x11_connection.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <optional>
#include <utility>
#include <xcb/xinput.h>

X11PointerWatch::X11PointerWatch() = default;

X11PointerWatch::~X11PointerWatch()
{
    // The look thread ends before the notifier that its news go through.
    m_look.stop();
    if (m_moved)
        select(false);
}

// XInput 2 announced on `c`, once per connection; false where the server
// lacks it.
bool X11PointerWatch::connect(xcb_connection_t* c)
{
    if (c == m_connection)
        return m_opcode != 0;
    m_look.stop();
    m_notifier.reset();
    m_connection = c;
    m_opcode = 0;
    const xcb_screen_t* screen = rootScreen(c);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!screen || !extension || !extension->present)
        return false;
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr));
    if (!version || version->major_version < 2)
        return false;
    m_root = screen->root;
    m_opcode = extension->major_opcode;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    m_notifier->setEnabled(false);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    return true;
}

void X11PointerWatch::select(bool rawMotion)
{
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1}, rawMotion ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
    xcb_input_xi_select_events(m_connection, m_root, 1, &mask.head);
    xcb_flush(m_connection);
}

// Takes the events the connection holds (and, with `read`, those waiting on
// its socket); true if one was a raw motion.
bool X11PointerWatch::drainMotion(bool read)
{
    bool motion = false;
    while (xcb_generic_event_t* event = read ? xcb_poll_for_event(m_connection)
                                             : xcb_poll_for_queued_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            motion |= generic->extension == m_opcode && generic->event_type == XCB_INPUT_RAW_MOTION;
        }
        std::free(event);
    }
    return motion;
}

bool X11PointerWatch::arm(QPoint seen, std::function<void()> moved)
{
    xcb_connection_t* c = screenToolsConnectionIsOwn() ? screenToolsConnection() : nullptr;
    if (!c || !connect(c))
        return false;
    drainMotion(false); // left from an earlier watch
    select(true);
    // Asked after the selection: a move made before it shows here instead.
    const std::optional<QPoint> now = x11Pointer();
    if (drainMotion(false) || now != seen) {
        select(false);
        return false;
    }
    // The look's news reach the main thread through the notifier, which
    // outlives the look thread. Without a look of its own, a warped pointer
    // would go unseen: the step keeps its pace instead.
    const bool looking = m_look.start(seen, [this, notifier = m_notifier.get(), arming = ++m_armings] {
        QMetaObject::invokeMethod(notifier, [this, arming] {
            if (m_moved && arming == m_armings)
                tell();
        }, Qt::QueuedConnection);
    });
    if (!looking) {
        select(false);
        return false;
    }
    m_moved = std::move(moved);
    m_notifier->setEnabled(true);
    return true;
}

void X11PointerWatch::readEvents()
{
    if (drainMotion(true) && m_moved)
        tell();
}

void X11PointerWatch::tell()
{
    select(false);
    m_notifier->setEnabled(false);
    m_look.stop();
    if (auto moved = std::exchange(m_moved, nullptr))
        moved();
}
