/*
 * grabRootX11 reads a rectangle of the X root window with a single GetImage request. It does so
 * only when Qt runs on X11 with one screen whose root pixels already match QImage's RGB32 layout,
 * and when the rectangle lies inside that screen. Otherwise it returns nothing. rootIsRgb32 checks
 * the server's byte order, pixmap format and root visual masks before any pixels are requested.
 */
#include "platform/x11/screen_x11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
    // xcb replies and errors are allocated with malloc and must be released with free.
    void operator()(void* p) const { std::free(p); }
};

// True when the root's pixels come as 32-bit little-endian 0x..RRGGBB words,
// rows without padding: the layout of QImage::Format_RGB32.
bool rootIsRgb32(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    // The check needs depth 24, server images least-significant byte first, and a little-endian
    // host, so that the 32-bit words can be used as QRgb without byte swapping.
    if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST
        || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    bool formatOk = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        // Rows must use 32 bits per pixel and be padded to 32 bits, so each row is exactly width *
        // 4 bytes.
        if (it.data->depth == 24)
            formatOk = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            // Only the root visual's masks count. They must put red, green and blue in the low
            // three bytes of each word.
            if (visuals.data->visual_id == screen->root_visual)
                return formatOk && visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00
                    && visuals.data->blue_mask == 0xff;
        }
    }
    return false;
}

} // namespace

std::optional<QImage> grabRootX11(const QRect& area)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || area.isEmpty())
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(setup);
    // A display with several X screens is declined.
    if (roots.rem != 1 || !rootIsRgb32(setup, roots.data))
        return std::nullopt;
    const xcb_screen_t* screen = roots.data;
    // The rectangle must lie fully on the screen: a 1920x1080 screen takes (1800,1000,100,50) but
    // not (1900,0,100,50).
    if (!QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels).contains(area))
        return std::nullopt;

    xcb_generic_error_t* error = nullptr;
    // The plane mask ~0u asks for every bit plane.
    const std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        &error));
    // Any error is released here. A failed request shows up as a null reply, which the next check
    // catches.
    std::free(error);
    // A 100-pixel-wide row is 400 bytes, so a 100x50 area needs at least 20000 bytes of reply
    // data.
    const qsizetype rowBytes = qsizetype(area.width()) * 4;
    if (!reply || xcb_get_image_data_length(reply.get()) < rowBytes * area.height())
        return std::nullopt;

    QImage image(area.size(), QImage::Format_RGB32);
    const uint8_t* data = xcb_get_image_data(reply.get());
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Rows are copied one by one into the image's own scanlines.
        std::memcpy(line, data + y * rowBytes, size_t(rowBytes));
        // The unused top byte may come as anything; RGB32 wants it opaque.
        for (int x = 0; x < area.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return image;
}
