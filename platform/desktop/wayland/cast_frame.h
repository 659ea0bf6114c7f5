#pragma once

#include "platform/desktop/monitor_layout.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

// The pure side of a shared screen: a frame's pixels as a picture, and the
// stream's cursor and pictures in the desktop's device pixels.

// The byte order of a frame's 4-byte pixels, as the stream names it
// (BGRx: blue first in memory; x is a byte that means nothing).
enum class FramePixels { BGRx, BGRA, RGBx, RGBA, xRGB, ARGB, xBGR, ABGR };

// The frame at `data` (`height` rows of `stride` bytes, `bytes` in all) as
// an opaque RGB32 picture; null when the sizes do not fit the data.
QImage frameToImage(const std::uint8_t* data, std::size_t bytes, QSize size, int stride, FramePixels order);

// Where the desktop says a stream's monitor is: its logical top-left (not
// every desktop tells it) and its size.
struct CastPlace {
    std::optional<QPoint> position;
    QSize size;
};

// The monitor a stream shows: the one at the stream's position; without a
// position, the one monitor of the stream's size (logical or device); else
// the only one. Null when none can be told.
const Monitor* castMonitor(const Monitors& monitors, const CastPlace& place);

// A point of a `frameSize` frame of `monitor` in device pixels (the frame
// may be scaled: its corners are the monitor's).
QPoint frameToDevice(QPoint framePoint, QSize frameSize, const QRect& monitor);

// `area` (device pixels) of the desktop cut from `frame`, a picture of the
// device rectangle `shown` (scaled onto it when its size differs: a whole
// monitor's frame, or the part of one a caller read); what lies outside
// `shown` is black.
QImage frameArea(const QImage& frame, const QRect& shown, const QRect& area);
