#include "tools/loupe_square.h"

#include "platform/monitor_layout.h"

#include <algorithm>
#include <vector>

std::uint16_t loupeSide(int pictureWidth, int zoom)
{
    if (zoom <= 0 || pictureWidth <= 0)
        return 0;
    return static_cast<std::uint16_t>(pictureWidth / zoom);
}

QRect loupeSquare(QPoint cursor, const QRect& monitor, int side)
{
    return keptInside(QRect(cursor, QSize(side, side)), monitor);
}

bool cursorOverWindow(QPoint cursor, const QRect& frame)
{
    return frame.left() < cursor.x() && cursor.x() < frame.left() + frame.width()
        && frame.top() < cursor.y() && cursor.y() < frame.top() + frame.height();
}

QImage enlargeBlocks(const QImage& square, QSize target)
{
    if (square.isNull() || target.isEmpty())
        return {};
    const QImage source = square.convertToFormat(QImage::Format_RGB32);
    const int sw = source.width();
    const int sh = source.height();
    QImage result(target, QImage::Format_RGB32);
    std::vector<int> columns(target.width());
    for (int x = 0; x < target.width(); ++x)
        columns[x] = int((std::int64_t(x) * sw) / target.width());
    for (int y = 0; y < target.height(); ++y) {
        const int sy = int((std::int64_t(y) * sh) / target.height());
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            to[x] = from[columns[x]];
    }
    return result;
}
