#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <vector>

// Two coordinate spaces meet on a scaled desktop. Device pixels are the
// screen's own: the X root window's, where every monitor lies side by side
// without gaps. Qt's logical coordinates keep each monitor's top-left where
// its device top-left is but divide its size by the monitor's ratio, so at a
// ratio above 1 the logical desktop has holes between monitors. A point is
// therefore mapped through the monitor it lies on, never by one global factor.
struct Monitor {
    QString name;
    QRect device;
    QRect logical;
    qreal ratio = 1;
    bool primary = false;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

using Monitors = std::vector<Monitor>;

// A monitor whose logical geometry follows from its device one the way Qt
// derives it: same top-left, size divided by the ratio (rounded).
Monitor monitorFromDevice(const QString& name, const QRect& device, qreal ratio, bool primary = false);

// The smallest device rectangle holding every monitor (empty without any).
QRect desktopBounds(const Monitors& monitors);

// The monitor holding the device point, else the nearest one; null without any.
const Monitor* monitorAtDevice(const Monitors& monitors, QPoint device);
// The monitor holding the logical point, else the nearest one; null without any.
const Monitor* monitorAtLogical(const Monitors& monitors, QPointF logical);
// The primary monitor, else the first; null without any.
const Monitor* primaryMonitor(const Monitors& monitors);

// Logical ↔ device on one monitor. A device pixel maps to the logical point
// of its top-left corner, a logical point to the nearest device pixel corner,
// so that mapping there and back gives the same device pixel.
QPoint toDevice(const Monitor& monitor, QPointF logical);
QPointF toLogical(const Monitor& monitor, QPoint device);

// A logical rectangle (a window's frame, say) in device pixels, mapped
// through the monitor under its top-left corner.
QRect deviceRect(const Monitors& monitors, const QRect& logical);

// The device pixels a logical rectangle touches on a surface of `ratio`
// (rounded outwards), and the logical rectangle that covers device pixels.
QRect deviceCover(const QRectF& logical, qreal ratio);
QRect logicalCover(const QRect& device, qreal ratio);

// `square` moved the least so that it lies inside `area` (its top-left kept
// inside when it is larger than the area).
QRect keptInside(const QRect& square, const QRect& area);
