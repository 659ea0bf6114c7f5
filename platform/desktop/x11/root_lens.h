#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <xcb/render.h>
#include <xcb/xcb.h>

// The root window's pixels enlarged by the X server itself (its Render
// extension) into a canvas it keeps, and copied from there into a window: a
// loupe's step with no pixels through the program, and no round trip. Whole
// blocks only: each screen pixel becomes zoom x zoom pixels of the canvas,
// exactly as enlargeBlocksInto() makes them.
class X11RootLens {
public:
    // For `window` (of the root's visual) and a graphics context of it, on the
    // screen tools' connection `c`.
    X11RootLens(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc);
    ~X11RootLens();
    X11RootLens(const X11RootLens&) = delete;
    X11RootLens& operator=(const X11RootLens&) = delete;

    // False where the server has no Render extension or no picture format
    // for the root's pixels.
    bool ok() const { return m_root != 0; }
    // `square` of the root, `zoom` times as big, into the canvas; then `part`
    // of the canvas into the window at `at`. False if it could not.
    bool show(const QRect& square, int zoom, const QRect& part, QPoint at);
    // The canvas as last shown, read back; null if there is none.
    QImage canvas() const;
    // Its connection was closed: nothing is left on the server to free.
    void forget();

private:
    bool makeCanvas(QSize size);
    void freeCanvas();

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_gcontext_t m_gc;
    xcb_render_pictformat_t m_format = 0;
    xcb_render_picture_t m_root = 0; // the root with what its windows show
    xcb_pixmap_t m_pixmap = 0;
    xcb_render_picture_t m_canvas = 0;
    QSize m_size;
    bool m_checked = false; // the first composite's answer was read
};
