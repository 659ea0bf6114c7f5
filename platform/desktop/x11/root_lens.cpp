/*
 * Shows an enlarged square of the X11 screen in a window without the pixels passing through the
 * program. The constructor makes a Render picture of the root window that includes what its child
 * windows show. show sizes a server-side pixmap canvas to the square times the zoom, sets a
 * scaling transform on the root picture, composites into the canvas and copies a part of it into
 * the window. canvas reads that pixmap back as an image. A failed first composite drops the root
 * picture, which is not made again.
 */
#include "platform/desktop/x11/root_lens.h"

#include "platform/desktop/x11/x11_connection.h"

#include <cmath>

namespace {

// The Render format of the root's pixels; 0 where the server has none.
xcb_render_pictformat_t rootFormat(xcb_connection_t* c, const xcb_screen_t* screen)
{
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
    if (!render || !render->present)
        return 0;
    // Asked together: one exchange with the server.
    const xcb_render_query_version_cookie_t versionAsked = xcb_render_query_version(c, 0, 11);
    const xcb_render_query_pict_formats_cookie_t formatsAsked = xcb_render_query_pict_formats(c);
    const Reply<xcb_render_query_version_reply_t> version(xcb_render_query_version_reply(c, versionAsked, nullptr));
    const Reply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(c, formatsAsked, nullptr));
    if (!version || !formats)
        return 0;
    // The format wanted is the one whose visual is the root's, searched over every screen, depth
    // and visual.
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem; xcb_render_pictscreen_next(&s))
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d))
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v))
                if (v.data->visual == screen->root_visual)
                    return v.data->format;
    return 0;
}

// Render's 16.16 fixed point: 1/3 becomes lround(21845.33) = 21845, and 1 becomes 65536.
xcb_render_fixed_t fixed(double value)
{
    return xcb_render_fixed_t(std::lround(value * 65536));
}

} // namespace

X11RootLens::X11RootLens(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc)
    : m_connection(c)
    , m_window(window)
    , m_gc(gc)
{
    // Without an RGB32 root or a Render format, `m_root` stays 0 and nothing is created.
    const xcb_screen_t* screen = c ? rootScreen(c) : nullptr;
    if (!screen || !rootIsRgb32(c))
        return;
    m_format = rootFormat(c, screen);
    if (!m_format)
        return;
    m_root = xcb_generate_id(c);
    // Include-inferiors makes the picture read what child windows show, not only the root's own
    // contents.
    const uint32_t includeInferiors[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_render_create_picture(c, m_root, screen->root, m_format, XCB_RENDER_CP_SUBWINDOW_MODE, includeInferiors);
}

X11RootLens::~X11RootLens()
{
    if (!m_root)
        return;
    // A lens without a root picture never made a canvas, so there is nothing to free.
    freeCanvas();
    xcb_render_free_picture(m_connection, m_root);
    xcb_flush(m_connection);
}

// Drops the ids without sending any free request, so the destructor then sends nothing.
void X11RootLens::forget()
{
    m_root = 0;
    m_canvas = 0;
    m_pixmap = 0;
    m_size = QSize();
}

// Each call replaces the previous canvas: a pixmap of the root's depth, with a picture in the
// root's format.
bool X11RootLens::makeCanvas(QSize size)
{
    freeCanvas();
    const xcb_screen_t* screen = rootScreen(m_connection);
    m_pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, screen->root_depth, m_pixmap, screen->root, uint16_t(size.width()),
                      uint16_t(size.height()));
    m_canvas = xcb_generate_id(m_connection);
    xcb_render_create_picture(m_connection, m_canvas, m_pixmap, m_format, 0, nullptr);
    m_size = size;
    return true;
}

void X11RootLens::freeCanvas()
{
    if (!m_canvas)
        return;
    xcb_render_free_picture(m_connection, m_canvas);
    xcb_free_pixmap(m_connection, m_pixmap);
    m_canvas = 0;
    m_pixmap = 0;
    m_size = QSize();
}

bool X11RootLens::show(const QRect& square, int zoom, const QRect& part, QPoint at)
{
    const xcb_screen_t* screen = ok() ? rootScreen(m_connection) : nullptr;
    // The width limit keeps the size inside the 16-bit request fields: a 100-pixel square at zoom
    // 400 gives 40000 and is refused.
    if (!screen || zoom <= 0 || square.isEmpty() || square.width() * zoom > 0x7fff
        || !QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels).contains(square))
        return false;
    const QSize size = square.size() * zoom;
    if (!QRect(QPoint(0, 0), size).contains(part))
        return false;
    // The canvas is remade only when its size changes: a 40x40 square at zoom 4 keeps one 160x160
    // canvas across steps.
    if (size != m_size)
        makeCanvas(size);
    xcb_connection_t* c = m_connection;
    // Each canvas pixel's centre taken back onto the screen, where the
    // nearest pixel is read. The square's place is in the transform, not in
    // the coordinates, so that the rounding of 1/zoom stays far below the
    // half pixel it could cross.
    const xcb_render_transform_t transform = {fixed(1.0 / zoom), 0, fixed(square.x()),
                                              0, fixed(1.0 / zoom), fixed(square.y()),
                                              0, 0, fixed(1)};
    // Canvas pixel 5, at zoom 4 with `square.x()` 100, has its centre 5.5 taken to 5.5/4 + 100 =
    // 101.375, and screen pixel 101 is read.
    xcb_render_set_picture_transform(c, m_root, transform);
    // The source operator replaces the canvas pixels outright rather than blending with them.
    const xcb_void_cookie_t drawn =
        xcb_render_composite_checked(c, XCB_RENDER_PICT_OP_SRC, m_root, XCB_NONE, m_canvas, 0, 0, 0, 0, 0, 0,
                                     uint16_t(size.width()), uint16_t(size.height()));
    if (!m_checked) {
        // Once: a server that takes the requests takes them every step.
        m_checked = true;
        if (xcb_generic_error_t* error = xcb_request_check(c, drawn)) {
            std::free(error);
            freeCanvas();
            xcb_render_free_picture(c, m_root);
            m_root = 0;
            return false;
        }
    } else {
        // Later results are not awaited; discarding keeps an error from coming back later as an
        // event.
        xcb_discard_reply(c, drawn.sequence);
    }
    // Copied within the server from the pixmap to the window, on the caller's graphics context.
    xcb_copy_area(c, m_pixmap, m_window, m_gc, int16_t(part.x()), int16_t(part.y()), int16_t(at.x()),
                  int16_t(at.y()), uint16_t(part.width()), uint16_t(part.height()));
    xcb_flush(c);
    return true;
}

QImage X11RootLens::canvas() const
{
    if (!m_canvas)
        return {};
    xcb_connection_t* c = m_connection;
    const Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, 0, 0, uint16_t(m_size.width()),
                         uint16_t(m_size.height()), ~0u),
        nullptr));
    // The whole pixmap is read in Z format with all planes, 4 bytes a pixel: a 160x160 canvas
    // needs 102400 bytes, and a shorter reply gives a null image.
    const qsizetype rowBytes = qsizetype(m_size.width()) * 4;
    if (!reply || xcb_get_image_data_length(reply.get()) < rowBytes * m_size.height())
        return {};
    return rootPixelsToImage(xcb_get_image_data(reply.get()), rowBytes, QRect(QPoint(0, 0), m_size));
}
