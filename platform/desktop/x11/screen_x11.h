#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/desktop/x11/root_lens.h"

#include <memory>
#include <optional>
#include <xcb/xcb.h>
#include <vector>

// A rectangle of the X root window read in one request, for the common case:
// a single screen of 24-bit true colour and a rectangle inside it. Nothing
// (so the caller takes the general way) in every other case, or without X.
std::optional<QImage> grabRootX11(const QRect& area);

// What the X server itself says of the desktop, in its root window's pixels
// (device pixels). Nothing where there is no X display or the server cannot
// say; the Screen service then asks Qt instead.
struct X11Monitor {
    QString name;
    QRect device;
    bool primary = false;
};

// The monitors RandR 1.5 reports (physical or set with xrandr --setmonitor).
std::optional<std::vector<X11Monitor>> x11Monitors();

// The pointer on the root window.
std::optional<QPoint> x11Pointer();

// Paints pictures into one X window on the screen tools' own connection,
// through shared memory where the server can read it: no round trip, no
// thread of Qt's woken. Paints nothing (paint() is false) where the window's
// pixels are not laid out as QImage::Format_RGB32.
class X11WindowPainter {
public:
    explicit X11WindowPainter(unsigned long window);
    ~X11WindowPainter();
    X11WindowPainter(const X11WindowPainter&) = delete;
    X11WindowPainter& operator=(const X11WindowPainter&) = delete;

    unsigned long window() const { return m_window; }
    // `part` of an RGB32 picture with its top-left at `at` in the window.
    bool paint(const QImage& picture, const QRect& part, QPoint at);
    // `square` of the root enlarged `zoom` times by the server into a canvas
    // it keeps, `part` of that canvas at `at` (see X11RootLens).
    bool paintEnlargedRoot(const QRect& square, int zoom, const QRect& part, QPoint at);
    // That canvas read back; null if there is none.
    QImage enlargedRoot() const;

private:
    class SharedPixels;
    unsigned long m_window;
    xcb_connection_t* m_connection = nullptr;
    xcb_gcontext_t m_gc = 0;
    std::unique_ptr<SharedPixels> m_shared;
    std::unique_ptr<X11RootLens> m_lens;
};
