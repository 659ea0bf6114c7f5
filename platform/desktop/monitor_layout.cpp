/*
 * Maps points and rectangles between device pixels and Qt's logical coordinates, one monitor at a
 * time. Each conversion uses only that monitor's top-left corners and ratio. monitorAt is the
 * shared search behind both point lookups: it returns the first monitor containing the point, else
 * the one at the smallest squared distance.
 */
#include "platform/desktop/monitor_layout.h"

#include <QtMath>
#include <algorithm>
#include <limits>

namespace {

// Squared distance from a point to a rectangle (0 inside it).
qreal distanceSquared(const QRectF& rect, QPointF point)
{
    // For example, with a rectangle from x 0 to 100 and x = 120, dx = max(-120, 0, 20) = 20.
    const qreal dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const qreal dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

// The first containing monitor in list order wins. On equal distances the earlier monitor is kept.
template <typename Contains, typename Rect>
const Monitor* monitorAt(const Monitors& monitors, QPointF point, Contains contains, Rect rectOf)
{
    const Monitor* nearest = nullptr;
    qreal best = std::numeric_limits<qreal>::max();
    for (const Monitor& monitor : monitors) {
        if (contains(monitor))
            return &monitor;
        const qreal distance = distanceSquared(rectOf(monitor), point);
        if (distance < best) {
            best = distance;
            nearest = &monitor;
        }
    }
    return nearest;
}

} // namespace

Monitor monitorFromDevice(const QString& name, const QRect& device, qreal ratio, bool primary)
{
    // For example, 2560×1440 at ratio 1.5 gives a logical size of 1707×960.
    const QSize size(qRound(device.width() / ratio), qRound(device.height() / ratio));
    return {name, device, QRect(device.topLeft(), size), ratio, primary};
}

QRect desktopBounds(const Monitors& monitors)
{
    QRect bounds;
    for (const Monitor& monitor : monitors)
        bounds |= monitor.device;
    return bounds;
}

const Monitor* monitorAtDevice(const Monitors& monitors, QPoint device)
{
    return monitorAt(
        monitors, device, [&](const Monitor& m) { return m.device.contains(device); },
        [](const Monitor& m) { return QRectF(m.device.topLeft(), m.device.size() - QSizeF(1, 1)); });
}

const Monitor* monitorAtLogical(const Monitors& monitors, QPointF logical)
{
    return monitorAt(
        monitors, logical, [&](const Monitor& m) { return QRectF(m.logical).contains(logical); },
        [](const Monitor& m) { return QRectF(m.logical); });
}

const Monitor* primaryMonitor(const Monitors& monitors)
{
    for (const Monitor& monitor : monitors)
        if (monitor.primary)
            return &monitor;
    return monitors.empty() ? nullptr : &monitors.front();
}

QPoint toDevice(const Monitor& monitor, QPointF logical)
{
    // For example, a monitor at logical and device (1920, 0) with ratio 2 maps logical (1930, 5)
    // to device (1940, 10).
    const QPointF offset = (logical - QPointF(monitor.logical.topLeft())) * monitor.ratio;
    return monitor.device.topLeft() + QPoint(qRound(offset.x()), qRound(offset.y()));
}

QPointF toLogical(const Monitor& monitor, QPoint device)
{
    return QPointF(monitor.logical.topLeft()) + QPointF(device - monitor.device.topLeft()) / monitor.ratio;
}

QRect deviceRect(const Monitors& monitors, const QRect& logical)
{
    const Monitor* monitor = monitorAtLogical(monitors, logical.topLeft());
    // With no monitors the rectangle is returned unchanged.
    if (!monitor)
        return logical;
    const QPoint topLeft = toDevice(*monitor, logical.topLeft());
    const QSize size(qRound(logical.width() * monitor->ratio), qRound(logical.height() * monitor->ratio));
    return QRect(topLeft, size);
}

QRect deviceCover(const QRectF& logical, qreal ratio)
{
    // toAlignedRect rounds outwards, so partly covered pixels are included.
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
}

QRect logicalCover(const QRect& device, qreal ratio)
{
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio).toAlignedRect();
}

QRect keptInside(const QRect& square, const QRect& area)
{
    // For example, with an area from 0 to 99 and a square 30 wide at x 90, min(90, 70) gives 70. A
    // square wider than the area is held at area.left() by the max.
    const int x = std::max(area.left(), std::min(square.left(), area.right() + 1 - square.width()));
    const int y = std::max(area.top(), std::min(square.top(), area.bottom() + 1 - square.height()));
    return QRect(QPoint(x, y), square.size());
}
