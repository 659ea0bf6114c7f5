/*
 * Reads the X root window and the pointer, lists the RandR monitors, and paints RGB32 pictures
 * into one window, all on the connection screenToolsConnection() returns. grabRootX11 fetches a
 * rectangle in one GetImage request and turns its bytes into a QImage through rootPixelsToImage,
 * while x11Monitors and x11Pointer wait for one reply each. X11WindowPainter makes a graphics
 * context when built. paint() then copies each picture into a SharedPixels segment where the
 * shared memory extension attaches it; otherwise it sends PutImage requests cut to the server's
 * request limit. paintEnlargedRoot hands the enlarging to an X11RootLens made on first use. Each
 * painter entry checks that the tools' connection is still the one it was built on, because that
 * connection is reopened when Qt's display changes.
 */
#include "platform/desktop/x11/screen_x11.h"

#include "platform/desktop/x11/x11_connection.h"

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// Costs one round trip per atom. Without a reply the name is empty, so a monitor may come back
// unnamed rather than missing.
QString atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    const Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

} // namespace

std::optional<QImage> grabRootX11(const QRect& area)
{
    xcb_connection_t* c = screenToolsConnection();
    if (!c || area.isEmpty())
        return std::nullopt;
    // Only in this layout are the reply's bytes already QImage::Format_RGB32 rows. Any other
    // layout returns nothing, so the caller takes its general way.
    if (!rootIsRgb32(c))
        return std::nullopt;
    const xcb_screen_t* screen = rootScreen(c);
    // A rectangle reaching past the screen, for example one at x = -10, is refused here rather
    // than sent to the server as a request that would fail.
    if (!QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels).contains(area))
        return std::nullopt;

    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        &error));
    // Any error is only freed. A failed request shows up as a null reply, which the check below
    // catches.
    std::free(error);
    // With 32 bits a pixel and 32-bit row padding, each row is exactly width * 4 bytes. A 100 x 50
    // area needs 20000 bytes; a shorter reply is refused.
    const qsizetype rowBytes = qsizetype(area.width()) * 4;
    if (!reply || xcb_get_image_data_length(reply.get()) < rowBytes * area.height())
        return std::nullopt;

    // The reply holds only the area, so the part to convert starts at its own origin.
    return rootPixelsToImage(xcb_get_image_data(reply.get()), rowBytes, QRect(QPoint(0, 0), area.size()));
}

std::optional<std::vector<X11Monitor>> x11Monitors()
{
    xcb_connection_t* c = screenToolsConnection();
    const xcb_screen_t* screen = c ? rootScreen(c) : nullptr;
    if (!screen)
        return std::nullopt;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present)
        return std::nullopt;
    // Asks for 1.5, and the server answers with the version it agrees to. A 1.4 answer is refused
    // because GetMonitors first came with 1.5.
    const Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 5))
        return std::nullopt;
    // The 1 asks for active monitors only.
    const Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr));
    if (!reply)
        return std::nullopt;
    std::vector<X11Monitor> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* m = it.data;
        // Each monitor costs one more round trip, for its name.
        monitors.push_back({atomName(c, m->name), QRect(m->x, m->y, m->width, m->height), m->primary != 0});
    }
    // An empty list is treated like no answer, so the caller asks Qt instead.
    if (monitors.empty())
        return std::nullopt;
    return monitors;
}

std::optional<QPoint> x11Pointer()
{
    xcb_connection_t* c = screenToolsConnection();
    const xcb_screen_t* screen = c ? rootScreen(c) : nullptr;
    if (!screen)
        return std::nullopt;
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    // When the pointer is on another screen of the display, its root coordinates are not on this
    // root, so no point is given.
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return QPoint(reply->root_x, reply->root_y);
}

// A shared memory segment the server reads pictures from, with no copy
// through the socket. The server has read it once a later request of the
// connection was answered: at the loupe's next step, the pointer's reply
// tells, with no completion event to send and read.
class X11WindowPainter::SharedPixels {
public:
    // Each failure leaves m_data null. ok() is then false and paint() sends through the socket
    // instead.
    SharedPixels(xcb_connection_t* c, size_t size) : m_connection(c)
    {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
        if (!shm || !shm->present)
            return;
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id == -1)
            return;
        void* address = shmat(id, nullptr, 0);
        // Marks the segment for removal right after attaching it. It then goes away once every
        // attachment is detached, even if the program ends without running the destructor.
        shmctl(id, IPC_RMID, nullptr);
        if (address == reinterpret_cast<void*>(-1))
            return;
        const xcb_shm_seg_t segment = xcb_generate_id(c);
        // Checked once: a server in another IPC namespace cannot attach it.
        if (xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(id), 0))) {
            std::free(error);
            shmdt(address);
            return;
        }
        m_data = static_cast<uint8_t*>(address);
        m_size = size;
        m_segment = segment;
    }
    ~SharedPixels()
    {
        if (!m_data)
            return;
        // The last put was a checked request. Its answer is dropped here so that it does not stay
        // queued on the connection.
        if (m_reading)
            xcb_discard_reply(m_connection, m_put.sequence);
        // Detach is flushed before shmdt, so the server gets the request before this process lets
        // go of the memory.
        xcb_shm_detach(m_connection, m_segment);
        xcb_flush(m_connection);
        shmdt(m_data);
    }
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    bool ok() const { return m_data != nullptr; }
    size_t size() const { return m_size; }

    // The segment, once the server no longer reads the last picture put.
    uint8_t* acquire()
    {
        // Overwriting the segment before the server has handled the last put would change the
        // picture it copies. request_check returns once that put is known to be done, and any
        // error it reports is freed.
        if (m_reading) {
            // A round trip only if no later request has been answered yet.
            std::free(xcb_request_check(m_connection, m_put));
            m_reading = false;
        }
        return m_data;
    }

    // Puts `part` of a picture `size` big, written at the segment's start.
    void put(xcb_window_t window, xcb_gcontext_t gc, QSize size, const QRect& part, QPoint at)
    {
        // `size` is the whole picture in the segment, and `part` is the rectangle of it copied to
        // `at`. Depth 24, offset 0 because the picture starts the segment, and send_event 0 so
        // that no completion event is asked for.
        m_put = xcb_shm_put_image_checked(m_connection, window, gc, uint16_t(size.width()), uint16_t(size.height()),
                                          uint16_t(part.x()), uint16_t(part.y()), uint16_t(part.width()),
                                          uint16_t(part.height()), int16_t(at.x()), int16_t(at.y()), 24,
                                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
        m_reading = true;
    }

private:
    xcb_connection_t* m_connection;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    xcb_shm_seg_t m_segment = 0;
    xcb_void_cookie_t m_put{};
    bool m_reading = false;
};

// Each failure leaves m_connection null, so paint() and paintEnlargedRoot() return false.
X11WindowPainter::X11WindowPainter(unsigned long window)
    : m_window(window)
{
    xcb_connection_t* c = screenToolsConnection();
    if (!c)
        return;
    const xcb_screen_t* root = rootScreen(c);
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), nullptr));
    // The window's pixels must be laid out as the root's, as QImage::Format_RGB32.
    if (!rootIsRgb32(c) || !attributes || !geometry
        || attributes->visual != root->root_visual || geometry->depth != 24)
        return;
    m_connection = c;
    m_gc = xcb_generate_id(c);
    // Graphics exposures off, so copies into the window add no exposure events to the connection.
    const uint32_t noExposures[] = {0};
    xcb_create_gc(c, m_gc, xcb_window_t(window), XCB_GC_GRAPHICS_EXPOSURES, noExposures);
}

X11WindowPainter::~X11WindowPainter()
{
    // A different connection means the one this painter used was closed when Qt's display changed.
    // Its server objects went with it, so the lens is only told to forget them.
    if (!m_connection || m_connection != screenToolsConnection()) {
        if (m_lens)
            m_lens->forget();
        return;
    }
    // The segment and the lens go first, while the gc the lens was given still exists. One flush
    // then sends all the frees.
    m_shared.reset();
    m_lens.reset();
    xcb_free_gc(m_connection, m_gc);
    xcb_flush(m_connection);
}

bool X11WindowPainter::paint(const QImage& picture, const QRect& part, QPoint at)
{
    if (!m_connection || m_connection != screenToolsConnection() || picture.format() != QImage::Format_RGB32
        || !picture.rect().contains(part) || part.isEmpty())
        return false;
    xcb_connection_t* c = m_connection;
    const size_t rowBytes = size_t(picture.width()) * 4;
    const size_t bytes = rowBytes * size_t(picture.height());
    // A new segment is made when there is none or a bigger picture arrives. A 200 x 200 segment
    // (160000 bytes) is reused for a 100 x 100 picture. A segment that failed is kept, so the
    // attach is not retried at every step.
    if (!m_shared || (m_shared->ok() && m_shared->size() < bytes))
        m_shared = std::make_unique<SharedPixels>(c, bytes);
    if (m_shared->ok()) {
        // Waits, if needed, for the server to finish reading the previous picture.
        uint8_t* data = m_shared->acquire();
        // The whole picture is copied, even when only `part` is shown; the put picks out `part`
        // itself.
        if (size_t(picture.bytesPerLine()) == rowBytes) {
            std::memcpy(data, picture.constBits(), bytes);
        } else {
            // QImage rows may carry padding, so they are copied one by one into rows packed tight,
            // as the put expects.
            for (int y = 0; y < picture.height(); ++y)
                std::memcpy(data + size_t(y) * rowBytes, picture.constScanLine(y), rowBytes);
        }
        m_shared->put(xcb_window_t(m_window), m_gc, picture.size(), part, at);
    } else {
        // Through the socket, in requests the server takes.
        const QImage rows = picture.copy(part);
        const size_t partRowBytes = size_t(part.width()) * 4;
        // The maximum request length counts 4-byte units. For example, 65535 units give 262140
        // bytes; minus the 24-byte PutImage header that leaves 262116 bytes for data. A part 1000
        // pixels wide then takes 4000 bytes a row, so 65 rows fit in each put.
        const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - sizeof(xcb_put_image_request_t);
        // At least one row goes in each request, even when a single row is wider than the room.
        const int rowsPerPut = std::max(1, int(maxBytes / partRowBytes));
        for (int y = 0; y < rows.height(); y += rowsPerPut) {
            const int count = std::min(rowsPerPut, rows.height() - y);
            QByteArray packed;
            for (int r = y; r < y + count; ++r)
                packed.append(reinterpret_cast<const char*>(rows.constScanLine(r)), qsizetype(partRowBytes));
            // Each band of rows lands at its own offset below `at`, with depth 24 and no left
            // padding.
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(m_window), m_gc, uint16_t(part.width()),
                          uint16_t(count), int16_t(at.x()), int16_t(at.y() + y), 0, 24, uint32_t(packed.size()),
                          reinterpret_cast<const uint8_t*>(packed.constData()));
        }
    }
    // Flushing sends the requests without waiting for any reply.
    xcb_flush(c);
    return true;
}

bool X11WindowPainter::paintEnlargedRoot(const QRect& square, int zoom, const QRect& part, QPoint at)
{
    if (!m_connection || m_connection != screenToolsConnection())
        return false;
    // The lens is made on first use and kept, so its canvas on the server lasts from one step to
    // the next.
    if (!m_lens)
        m_lens = std::make_unique<X11RootLens>(m_connection, xcb_window_t(m_window), m_gc);
    return m_lens->show(square, zoom, part, at);
}

QImage X11WindowPainter::enlargedRoot() const
{
    // After the connection changed, the lens's canvas is gone with it, so a null image is
    // returned.
    if (!m_lens || m_connection != screenToolsConnection())
        return {};
    return m_lens->canvas();
}
