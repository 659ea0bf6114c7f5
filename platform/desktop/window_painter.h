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
};
