/*
 * Reports the primary monitor's device size, and composes a desktop rectangle from one source
 * picture monitor by monitor, leaving gaps between monitors black.
 */
#include "platform/desktop/screen.h"

#include <QPainter>

QSize Screen::size() const
{
    const Monitors all = monitors();
    const Monitor* primary = primaryMonitor(all);
    return primary ? primary->device.size() : QSize();
}

QImage copyDesktopArea(const QImage& source, const QRect& area, const Monitors& monitors)
{
    if (area.isEmpty())
        return {};
    QImage result(area.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    for (const Monitor& monitor : monitors) {
        // Clipped to the area, the monitor and the source; e.g. area (100,50) 200×100 on a
        // 1920×1080 monitor at (0,0) draws that part at (0,0).
        const QRect part = area & monitor.device & source.rect();
        if (!part.isEmpty())
            painter.drawImage(part.topLeft() - area.topLeft(), source, part);
    }
    return result;
}
