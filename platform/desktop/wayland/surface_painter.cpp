/*
 * Paints pictures straight onto a Wayland subsurface over a Qt window, outside the window's own
 * painting. The compositor, subcompositor and shm globals are bound once per process on a private
 * event queue; each painter keeps buffers in one memfd, plus a surface and a desynchronized
 * subsurface that takes no input. paint() checks the picture and place, makes the subsurface again
 * when the window's surface changes, remakes buffers when the size changes, takes a buffer the
 * compositor has released, copies rows into it, then attaches, damages and commits. withdraw()
 * takes the picture down when painting cannot go on; the destructor drops everything and flushes.
 */
#include "platform/desktop/wayland/surface_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kBytesPerPixel = 4;

// The toolkit's Wayland objects for `window`, or null elsewhere.
void* waylandResource(const char* name, QWindow* window = nullptr)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    // Any platform whose name does not begin with "wayland" gives null.
    if (!native || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window) : native->nativeResourceForIntegration(name);
}

// The window's device pixels per logical one, where it is a whole number.
int wholeScale(const QWindow* window)
{
    const qreal ratio = window->devicePixelRatio();
    const int whole = qRound(ratio);
    // A ratio of 2.0 gives 2; 1.5 rounds to 2 but lies 0.5 off, so it gives 0, which wholePixels
    // later rejects.
    return whole >= 1 && std::abs(ratio - whole) < 1e-6 ? whole : 0;
}

} // namespace

// The compositor's globals that painters use, bound once on an event queue
// of their own: a bound global lasts as long as the connection, so binding
// them for each painter would keep a little more at each loupe.
struct SurfacePainter::Globals {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_compositor* compositor = nullptr;
    uint32_t compositorVersion = 0;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;

    static void announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version)
    {
        auto* self = static_cast<Globals*>(data);
        // The first announcement of each interface is bound; later ones are ignored.
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !self->compositor) {
            // Version 3 brings the buffer scale.
            self->compositorVersion = std::min<uint32_t>(version, 3);
            self->compositor = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, self->compositorVersion));
        } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !self->subcompositor) {
            self->subcompositor = static_cast<wl_subcompositor*>(
                wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm) {
            self->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        }
    }
    // A global removed later is not followed.
    static void removed(void*, wl_registry*, uint32_t) {}

    // Null where the compositor lacks one of them.
    static const Globals* of(wl_display* display)
    {
        // Statics: binding happens once, with the first display seen; after a failed bind, or for
        // another display, every call gives null.
        static Globals globals;
        static const bool bound = globals.bind(display);
        return bound && globals.display == display ? &globals : nullptr;
    }

    bool bind(wl_display* connection)
    {
        display = connection;
        // A private queue, so these events are dispatched only here, apart from the toolkit's own
        // dispatching.
        queue = wl_display_create_queue(display);
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        if (!queue || !wrapper)
            return false;
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        // Made through a wrapper set to the queue, the registry is on that queue from creation,
        // and the globals bound from it, with the pools and buffers made from those, inherit it.
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        static const wl_registry_listener listener = {&Globals::announced, &Globals::removed};
        wl_registry_add_listener(registry, &listener, this);
        // One roundtrip delivers every announcement; all three globals are needed.
        return wl_display_roundtrip_queue(display, queue) >= 0 && compositor && subcompositor && shm;
    }
};

std::unique_ptr<SurfacePainter> SurfacePainter::create(QWidget* window)
{
    auto* display = static_cast<wl_display*>(waylandResource("wl_display"));
    // A widget without a window handle, or any failure above, gives no painter.
    const Globals* globals = display && window->windowHandle() ? Globals::of(display) : nullptr;
    if (!globals)
        return nullptr;
    return std::unique_ptr<SurfacePainter>(new SurfacePainter(window, *globals));
}

SurfacePainter::SurfacePainter(QWidget* window, const Globals& globals)
    : m_window(window)
    , m_windowId(window->winId())
    , m_globals(globals)
{
}

SurfacePainter::~SurfacePainter()
{
    dropSurface();
    dropBuffers();
    // Flushed so that the destroy requests leave now.
    wl_display_flush(m_globals.display);
}

void SurfacePainter::released(void* data, wl_buffer* buffer)
{
    // Release events are dispatched only inside freeBuffer, on the private queue.
    auto* self = static_cast<SurfacePainter*>(data);
    for (Buffer& each : self->m_buffers) {
        if (each.buffer == buffer)
            each.busy = false;
    }
}

void SurfacePainter::dropBuffers()
{
    for (Buffer& each : m_buffers) {
        if (each.buffer)
            wl_buffer_destroy(each.buffer);
        each = Buffer();
    }
    if (m_memory)
        munmap(m_memory, m_memorySize);
    m_memory = nullptr;
    m_memorySize = 0;
    // An empty size makes the next paint() build buffers again.
    m_bufferSize = QSize();
}

// Two buffers of `size` in one shared-memory file.
bool SurfacePainter::makeBuffers(QSize size)
{
    dropBuffers();
    const int stride = size.width() * kBytesPerPixel;
    // A 200 by 100 part gives stride 800 and 80000 bytes a buffer, 160000 for two.
    const size_t one = size_t(stride) * size.height();
    const size_t total = one * m_buffers.size();
    const int fd = memfd_create("mirvane-view", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    // The file is sized first; a shared mapping lets the compositor see what is written.
    void* memory = ftruncate(fd, off_t(total)) == 0
                       ? mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    m_memory = static_cast<uchar*>(memory);
    m_memorySize = total;
    // The pool covers the whole file; buffer i starts at i times one buffer's bytes.
    wl_shm_pool* pool = wl_shm_create_pool(m_globals.shm, fd, int32_t(total));
    static const wl_buffer_listener listener = {&SurfacePainter::released};
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        Buffer& each = m_buffers[i];
        // RGB32 rows are copied unchanged as XRGB8888, one 32-bit pixel with its top byte unused.
        each.buffer = wl_shm_pool_create_buffer(pool, int32_t(i * one), size.width(), size.height(), stride,
                                                WL_SHM_FORMAT_XRGB8888);
        each.pixels = m_memory + i * one;
        wl_buffer_add_listener(each.buffer, &listener, this);
    }
    // Buffers stay usable after their pool and descriptor go; the mapping stays until dropBuffers.
    wl_shm_pool_destroy(pool);
    close(fd);
    m_bufferSize = size;
    return true;
}

// A buffer the compositor has let go of. Both held (a compositor that keeps
// the shown one until the next arrives holds only one) is waited out once.
SurfacePainter::Buffer* SurfacePainter::freeBuffer()
{
    // First pending releases are dispatched; if all buffers are busy, one roundtrip on the private
    // queue fetches releases, then they are checked again. Still busy, null makes paint()
    // withdraw.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (wl_display_dispatch_queue_pending(m_globals.display, m_globals.queue) < 0)
            return nullptr;
        for (Buffer& each : m_buffers) {
            if (!each.busy)
                return &each;
        }
        if (attempt == 0 && wl_display_roundtrip_queue(m_globals.display, m_globals.queue) < 0)
            return nullptr;
    }
    return nullptr;
}

void SurfacePainter::dropSurface()
{
    // The subsurface goes before its surface.
    if (m_subsurface)
        wl_subsurface_destroy(m_subsurface);
    if (m_surface)
        wl_surface_destroy(m_surface);
    m_subsurface = nullptr;
    m_surface = nullptr;
    m_parent = nullptr;
    m_place = QRect();
    m_scale = 0;
    m_shown = false;
    // Buffers the old surface held are never released now.
    for (Buffer& each : m_buffers)
        each.busy = false;
}

// The surface over `parent` at `place`, made or moved there.
bool SurfacePainter::placeOver(wl_surface* parent, const QRect& place, int scale)
{
    // Nothing changed: no request, so the window's surface is not committed at each frame.
    if (parent == m_parent && place == m_place && scale == m_scale)
        return true;
    QWindow* handle = m_window->windowHandle();
    // A new window surface needs a new subsurface on it.
    if (parent != m_parent) {
        dropSurface();
        m_surface = wl_compositor_create_surface(m_globals.compositor);
        m_subsurface = wl_subcompositor_get_subsurface(m_globals.subcompositor, m_surface, parent);
        if (!m_surface || !m_subsurface) {
            dropSurface();
            return false;
        }
        // The pointer passes through to the window below.
        wl_region* none = wl_compositor_create_region(m_globals.compositor);
        wl_surface_set_input_region(m_surface, none);
        wl_region_destroy(none);
        // Each picture shows as soon as it is committed.
        wl_subsurface_set_desync(m_subsurface);
        m_parent = parent;
    }
    // Below version 3 wholePixels has already refused scales above 1.
    if (scale != m_scale && m_globals.compositorVersion >= 3)
        wl_surface_set_buffer_scale(m_surface, scale);
    // The window's surface holds its client-side frame (if any) before its contents.
    const QMargins frame = handle->frameMargins();
    // The place is in device pixels, the position in logical ones: x 200 at scale 2 with no frame
    // margin gives 100.
    wl_subsurface_set_position(m_subsurface, frame.left() + place.x() / scale, frame.top() + place.y() / scale);
    m_place = place;
    m_scale = scale;
    // The window's surface is committed as it stands, with nothing of its
    // own pending, so that the place holds before the first picture shows.
    wl_surface_commit(parent);
    return true;
}

bool wholePixels(const QRect& place, int scale, int compositorVersion)
{
    // The place must fall on whole logical pixels: at scale 2, x 101 fails and paint() withdraws;
    // scale 0, from a fractional ratio, always fails.
    return scale > 0 && (scale == 1 || compositorVersion >= 3) && place.x() % scale == 0 && place.y() % scale == 0
           && place.width() % scale == 0 && place.height() % scale == 0;
}

bool SurfacePainter::paint(const QImage& picture, const QRect& part, QPoint at)
{
    // Rows are copied 4 bytes a pixel, so only RGB32 pictures whose part lies inside them are
    // taken.
    if (!m_window || picture.format() != QImage::Format_RGB32 || part.isEmpty()
        || !picture.rect().contains(part))
        return false;
    QWindow* handle = m_window->windowHandle();
    auto* parent = handle ? static_cast<wl_surface*>(waylandResource("surface", handle)) : nullptr;
    const int scale = handle ? wholeScale(handle) : 0;
    const QRect place(at, part.size());
    // Every failure takes the previous picture down, so no outdated view stays over the window.
    if (!parent || !wholePixels(place, scale, m_globals.compositorVersion) || !placeOver(parent, place, scale)) {
        withdraw();
        return false;
    }
    // Buffers are rebuilt only when the part's size changes.
    if (m_bufferSize != part.size() && !makeBuffers(part.size())) {
        withdraw();
        return false;
    }
    Buffer* buffer = freeBuffer();
    if (!buffer) {
        withdraw();
        return false;
    }
    const int stride = part.width() * kBytesPerPixel;
    // Row by row, since the picture's lines may be longer than the buffer's stride.
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(buffer->pixels + size_t(y) * stride,
                    picture.constScanLine(part.top() + y) + part.left() * kBytesPerPixel, stride);
    wl_surface_attach(m_surface, buffer->buffer, 0, 0);
    // Damage is in surface coordinates, the buffer's size divided by the scale.
    wl_surface_damage(m_surface, 0, 0, part.width() / scale, part.height() / scale);
    wl_surface_commit(m_surface);
    // Busy until the compositor's release event.
    buffer->busy = true;
    m_shown = true;
    // Flushed at once so the picture does not wait for the toolkit's next flush.
    wl_display_flush(m_globals.display);
    return true;
}

void SurfacePainter::withdraw()
{
    if (!m_shown)
        return;
    // A null buffer committed takes the picture off screen; the buffers stay allocated for the
    // next paint().
    wl_surface_attach(m_surface, nullptr, 0, 0);
    wl_surface_commit(m_surface);
    wl_display_flush(m_globals.display);
    m_shown = false;
}
