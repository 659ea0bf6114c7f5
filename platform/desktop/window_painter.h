#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// Paints pictures straight into one shown top-level window, past the
// toolkit's own buffer, in the window's device pixels.
class WindowPainter {
public:
    virtual ~WindowPainter() = default;
    // The native window painted into.
    virtual unsigned long window() const = 0;
    // `part` of an RGB32 picture with its top-left at `at`; false if it could not.
    virtual bool paint(const QImage& picture, const QRect& part, QPoint at) = 0;
    // The screen's `square` (device pixels) enlarged `zoom` times by the
    // window system into a canvas it keeps, each pixel a zoom x zoom block,
    // and `part` of the canvas put at `at`; no pixel passes through the
    // program. False where the window system cannot: the caller grabs,
    // enlarges and paints.
    virtual bool paintEnlargedScreen(const QRect& /*square*/, int /*zoom*/, const QRect& /*part*/, QPoint /*at*/)
    {
        return false;
    }
    // That canvas read back; null if there is none.
    virtual QImage enlargedScreen() const { return {}; }
    // Whether the pixels painted lie above the toolkit's, on a surface of
    // their own, rather than over them in the window: what the toolkit paints
    // there shows only once they are withdrawn.
    virtual bool above() const { return false; }
    // Those pixels taken away, the toolkit's show again.
    virtual void withdraw() {}
};
