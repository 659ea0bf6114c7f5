/*
 * Turns raw screen-cast frames into Qt pictures and places them on the desktop's device pixels.
 * frameToImage checks a frame's bytes against its size and stride, then converts each row using
 * the byte positions byteOrder gives. castMonitor picks the monitor a stream shows, and
 * frameToDevice and frameArea map frame points and pictures onto that monitor's device rectangle.
 * The functions share no state.
 */
#include "platform/desktop/wayland/cast_frame.h"

#include <QPainter>
#include <cstring>

namespace {

// Where each of R, G and B sits in a pixel's four bytes.
struct ByteOrder {
    int r, g, b;
};

// Gives the byte index of red, green and blue and ignores the alpha or spare byte; for example,
// xRGB puts red at byte 1 and blue at byte 3.
ByteOrder byteOrder(FramePixels order)
{
    switch (order) {
    case FramePixels::BGRx:
    case FramePixels::BGRA: return {2, 1, 0};
    case FramePixels::RGBx:
    case FramePixels::RGBA: return {0, 1, 2};
    case FramePixels::xRGB:
    case FramePixels::ARGB: return {1, 2, 3};
    case FramePixels::xBGR:
    case FramePixels::ABGR: return {3, 2, 1};
    }
    // Reached only for a value outside the enum, which falls back to the blue-first order.
    return {2, 1, 0};
}

} // namespace

QImage frameToImage(const std::uint8_t* data, std::size_t bytes, QSize size, int stride, FramePixels order)
{
    // A stride narrower than one row of 4-byte pixels, or a negative one, is refused: a width of
    // 100 needs a stride of at least 400.
    if (!data || size.isEmpty() || size.width() > stride / 4)
        return {};
    const auto rowBytes = static_cast<std::size_t>(size.width()) * 4;
    // The last row only has to hold its pixels, not a whole stride: 3 rows of width 10 at stride
    // 64 need 64*2+40 = 168 bytes.
    const std::size_t needed = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height() - 1) + rowBytes;
    if (bytes < needed)
        return {};
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    const ByteOrder at = byteOrder(order);
    for (int y = 0; y < size.height(); ++y) {
        const std::uint8_t* from = data + static_cast<std::size_t>(stride) * static_cast<std::size_t>(y);
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        if (at.r == 2 && at.g == 1 && at.b == 0 && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // Blue first is RGB32's own order: the row is copied, its spare byte made opaque.
            std::memcpy(to, from, rowBytes);
            for (int x = 0; x < size.width(); ++x)
                to[x] |= 0xff000000u;
            continue;
        }
        // Any other order is read byte by byte, and qRgb sets alpha to 255, so the picture stays
        // opaque.
        for (int x = 0; x < size.width(); ++x, from += 4)
            to[x] = qRgb(from[at.r], from[at.g], from[at.b]);
    }
    return picture;
}

const Monitor* castMonitor(const Monitors& monitors, const CastPlace& place)
{
    const Monitor* found = nullptr;
    int matches = 0;
    for (const Monitor& monitor : monitors) {
        // With a position, only the top-left decides. Without one, either a logical or a device
        // size match counts, so two monitors of the same size give two matches.
        const bool here = place.position
                              ? monitor.logical.topLeft() == *place.position
                              : monitor.logical.size() == place.size || monitor.device.size() == place.size;
        if (here) {
            found = &monitor;
            ++matches;
        }
    }
    if (matches == 1)
        return found;
    return monitors.size() == 1 ? &monitors.front() : nullptr;
}

QPoint frameToDevice(QPoint framePoint, QSize frameSize, const QRect& monitor)
{
    if (frameSize.isEmpty() || frameSize == monitor.size())
        return monitor.topLeft() + framePoint;
    // Each axis is scaled by the monitor-to-frame ratio in 64-bit arithmetic so the product cannot
    // overflow int. Frame x 960 in a 1920-wide frame on a 3840-wide monitor lands 1920 past the
    // monitor's left edge.
    return monitor.topLeft()
           + QPoint(static_cast<int>(static_cast<qint64>(framePoint.x()) * monitor.width() / frameSize.width()),
                    static_cast<int>(static_cast<qint64>(framePoint.y()) * monitor.height() / frameSize.height()));
}

QImage frameArea(const QImage& frame, const QRect& shown, const QRect& area)
{
    if (area.isEmpty())
        return {};
    // The loupe's usual case: the picture is the area itself.
    if (shown == area && frame.size() == area.size() && frame.format() == QImage::Format_RGB32)
        return frame;
    QImage result(area.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    const QRect part = area & shown;
    if (part.isEmpty() || frame.isNull())
        return result;
    // A picture of the rectangle's own size is copied pixel for pixel;
    // another one is scaled onto it first.
    const QImage source =
        frame.size() == shown.size() ? frame : frame.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&result);
    // The target point is taken relative to area's corner and the source rectangle relative to
    // shown's corner, so both name the same desktop pixels.
    painter.drawImage(part.topLeft() - area.topLeft(), source, part.translated(-shown.topLeft()));
    return result;
}
