/*
 * Geometry and scaling for the loupe: the side of its screen square from the picture width and
 * zoom, where that square sits under the cursor, whether the cursor is over the window, and a
 * nearest-pixel enlargement of the captured square. enlargeBlocks allocates an RGB32 image and
 * fills it through enlargeBlocksInto, which can also refill an image the caller keeps.
 */
#include "tools/loupe_square.h"

#include "platform/desktop/monitor_layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::uint16_t loupeSide(int pictureWidth, int zoom)
{
    if (zoom <= 0 || pictureWidth <= 0)
        return 0;
    // Integer division truncates: a picture 300 wide at zoom 4 gives a side of 75.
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
    QImage result(target, QImage::Format_RGB32);
    enlargeBlocksInto(square, result);
    return result;
}

void enlargeBlocksInto(const QImage& square, QImage& target)
{
    if (square.isNull() || target.isNull())
        return;
    // A target of another format is replaced by a new RGB32 image of the same size, so the rows
    // below can be written as QRgb values.
    if (target.format() != QImage::Format_RGB32)
        target = QImage(target.size(), QImage::Format_RGB32);
    const QImage source = square.convertToFormat(QImage::Format_RGB32);
    const int sw = source.width();
    const int sh = source.height();
    const int tw = target.width();
    const int th = target.height();
    std::vector<int> columns(tw);
    for (int x = 0; x < tw; ++x)
        columns[x] = int((std::int64_t(x) * sw) / tw);
    int lastRow = -1;
    const QRgb* last = nullptr;
    for (int y = 0; y < th; ++y) {
        const int sy = int((std::int64_t(y) * sh) / th);
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (sy == lastRow) {
            // Rows of one block are the same: copy the one above.
            std::memcpy(to, last, size_t(tw) * sizeof(QRgb));
        } else {
            const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = 0; x < tw; ++x)
                to[x] = from[columns[x]];
        }
        lastRow = sy;
        last = to;
    }
}
