/*
 * Gives the screen tools their own xcb connection to the display Qt uses, found through Qt's
 * native X11 interface, and decides whether the root's pixels match QImage::Format_RGB32. qtX11
 * caches the interface per QGuiApplication. screenToolsConnection keys its connection to Qt's
 * connection pointer and reconnects when that pointer changes. rootIsRgb32 caches its answer per
 * connection pointer.
 */
#include "platform/desktop/x11/x11_connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

#include <cstring>
#include <map>

namespace {

bool layoutIsRgb32(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    // The requirements are depth 24, server byte order least significant byte first, and a
    // little-endian host, so each word reads the same on both sides.
    if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST
        || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    bool formatOk = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        // If several depth-24 formats are listed, the last one decides.
        if (it.data->depth == 24)
            formatOk = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            // Also requires the root visual's masks to put red, green and blue in the low three
            // bytes.
            if (visuals.data->visual_id == screen->root_visual)
                return formatOk && visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00
                    && visuals.data->blue_mask == 0xff;
        }
    }
    return false;
}

// Qt's X11 side, looked up once per application: the lookup is not cheap
// and the loupe asks at every step.
QNativeInterface::QX11Application* qtX11()
{
    static QGuiApplication* app = nullptr;
    static QNativeInterface::QX11Application* x11 = nullptr;
    // The cache is compared on every call, so a new application gets a fresh lookup. The destroyed
    // handler clears both pointers, so one that is gone is never returned.
    if (qGuiApp != app) {
        app = qGuiApp;
        x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (app)
            QObject::connect(app, &QObject::destroyed, [] { app = nullptr, x11 = nullptr; });
    }
    return x11;
}

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

} // namespace

xcb_connection_t* screenToolsConnection()
{
    QNativeInterface::QX11Application* x11 = qtX11();
    if (!x11)
        return nullptr;
    static std::unique_ptr<xcb_connection_t, Disconnect> own;
    static xcb_connection_t* ownFor = nullptr;
    // When Qt's connection pointer changes, the old own connection is closed and a new one is
    // opened.
    if (ownFor != x11->connection()) {
        ownFor = x11->connection();
        own.reset();
        if (auto* display = static_cast<Display*>(x11->display())) {
            // Opened with Qt's display string, so it reaches the same server.
            own.reset(xcb_connect(DisplayString(display), nullptr));
            if (xcb_connection_has_error(own.get()))
                own.reset();
        }
    }
    // If no own connection could be opened, Qt's connection is returned.
    return own ? own.get() : ownFor;
}

xcb_connection_t* newScreenToolsConnection()
{
    QNativeInterface::QX11Application* x11 = qtX11();
    auto* display = x11 ? static_cast<Display*>(x11->display()) : nullptr;
    if (!display)
        return nullptr;
    xcb_connection_t* c = xcb_connect(DisplayString(display), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

bool screenToolsConnectionIsOwn()
{
    xcb_connection_t* c = screenToolsConnection();
    // A non-null `c` means qtX11() found the interface, so it is not null here.
    return c && c != qtX11()->connection();
}

const xcb_screen_t* rootScreen(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem > 0 ? it.data : nullptr;
}

bool rootIsRgb32(xcb_connection_t* c)
{
    static std::map<xcb_connection_t*, bool> known;
    if (const auto it = known.find(c); it != known.end())
        return it->second;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(setup);
    // Requires exactly one screen; the answer is stored per connection pointer.
    return known[c] = roots.rem == 1 && layoutIsRgb32(setup, roots.data);
}

QImage rootPixelsToImage(const uint8_t* data, qsizetype stride, const QRect& part)
{
    QImage image(part.size(), QImage::Format_RGB32);
    // Byte offset of the part's first pixel. For part (2, 3) with a 400-byte stride, that is 3 *
    // 400 + 2 * 4 = 1208.
    const uint8_t* first = data + part.y() * stride + part.x() * 4;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::memcpy(line, first + y * stride, size_t(part.width()) * 4);
        // The unused top byte may come as anything; RGB32 wants it opaque.
        for (int x = 0; x < part.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return image;
}
