#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

// Screen pixels the loupe takes for a picture `pictureWidth` wide at `zoom`:
// pictureWidth div zoom, 0 while there is no picture yet.
std::uint16_t loupeSide(int pictureWidth, int zoom);

// The square of `side` whose top-left is the cursor, pushed back inside the
// monitor (device pixels) at the right and bottom, and at the left and top for
// a cursor off that monitor.
QRect loupeSquare(QPoint cursor, const QRect& monitor, int side);

// True when the cursor is over the window's outer rectangle: its leftmost
// column and top row count as outside, its rightmost column and bottom row inside.
bool cursorOverWindow(QPoint cursor, const QRect& frame);

// `square` enlarged to `target` by repeating pixels: target pixel x takes
// source pixel x * side / target (no smoothing).
QImage enlargeBlocks(const QImage& square, QSize target);
// The same into `target`'s own pixels (an RGB32 image, its size the target),
// reusing its buffer where no one else shares it.
void enlargeBlocksInto(const QImage& square, QImage& target);
