/*
 * Computes the pixels and colours of the animated selection outline and the regions that cover or
 * clear it. antsOutline walks the four edges with lineDdaPoints and colours each point by
 * advancing the pattern from the phase given for the current tick. Calling nextAntsPhase once per
 * tick shifts where the dashes start. antsBandRegion gives the pixels the outline covers, and
 * antsEraseFrame gives the wider area repainted to remove it.
 */
#include "tools/marching_ants.h"

#include <algorithm>
#include <cstdlib>

quint8 nextAntsPhase(quint8 phase)
{
    const quint8 next = phase >> 2;
    // After 2 the shift gives 0, which restarts at 128, so the phase runs in a four-step cycle.
    return next == 0 ? kAntsStartPhase : next;
}

quint8 nextAntsPattern(quint8 pattern)
{
    const auto next = static_cast<quint8>(pattern << 1);
    // 128 << 1 is 256, which the cast wraps to 0, and 0 maps back to 1, so the eight states 1..128
    // cycle: 1 to 16 give five white pixels, 32 to 128 three red.
    return next == 0 ? 1 : next;
}

QRgb antsColor(quint8 pattern)
{
    return pattern < 32 ? kAntsWhite : kAntsRed;
}

BandRect NormalizeRect(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::vector<QPoint> lineDdaPoints(QPoint from, QPoint to)
{
    // Bresenham stepping along the major axis; for the axis-parallel edges of
    // the outline this is the plain run of pixels.
    const int dx = std::abs(to.x() - from.x());
    const int dy = std::abs(to.y() - from.y());
    const int sx = to.x() >= from.x() ? 1 : -1;
    const int sy = to.y() >= from.y() ? 1 : -1;
    const int steps = std::max(dx, dy);
    std::vector<QPoint> points;
    points.reserve(steps);
    int x = from.x();
    int y = from.y();
    int error = 0;
    for (int i = 0; i < steps; ++i) {
        points.emplace_back(x, y);
        if (dx >= dy) {
            x += sx;
            error += 2 * dy;
            // The error grows by twice the minor delta per step; once it passes the major delta
            // the minor axis steps too. Only `steps` points are emitted, so (0,0) to (3,0) gives
            // (0,0), (1,0), (2,0).
            if (error > dx) {
                y += sy;
                error -= 2 * dx;
            }
        } else {
            y += sy;
            error += 2 * dx;
            if (error > dy) {
                x += sx;
                error -= 2 * dy;
            }
        }
    }
    return points;
}

AntsEdges antsOutline(QPoint start, QPoint end, quint8 phase)
{
    const std::array<QPoint, 5> corners = {start, QPoint(end.x(), start.y()), end,
                                           QPoint(start.x(), end.y()), start};
    AntsEdges edges;
    quint8 pattern = phase;
    for (int i = 0; i < 4; ++i) {
        for (const QPoint& point : lineDdaPoints(corners[i], corners[i + 1])) {
            // The pattern advances before each pixel, so with phase 128 the first pixel takes
            // state 1 and is white.
            pattern = nextAntsPattern(pattern);
            edges[i].push_back({point, antsColor(pattern)});
        }
    }
    return edges;
}

QRegion antsBandRegion(QPoint start, QPoint end)
{
    if (start == end)
        return {};
    const BandRect r = NormalizeRect(start.x(), start.y(), end.x(), end.y());
    // Both corners are included: (10,10) to (12,10) gives a band 3 wide and 1 high.
    const int width = r.right - r.left + 1;
    const int height = r.bottom - r.top + 1;
    QRegion band;
    band += QRect(r.left, r.top, width, 1);
    band += QRect(r.left, r.bottom, width, 1);
    band += QRect(r.left, r.top, 1, height);
    band += QRect(r.right, r.top, 1, height);
    return band;
}

QRegion antsEraseFrame(QPoint start, QPoint end)
{
    const BandRect r = NormalizeRect(start.x(), start.y(), end.x(), end.y());
    // Windows rectangles exclude right and bottom; QRect's corners are inclusive.
    const QRect grown(QPoint(r.left - 1, r.top - 1), QPoint(r.right, r.bottom));
    // For corners (10,10) and (20,20), grown spans 9..20 and shrunk 11..18, leaving columns and
    // rows 9, 10, 19 and 20; for corners 2 apart, shrunk is empty.
    const QRect shrunk(QPoint(r.left + 1, r.top + 1), QPoint(r.right - 2, r.bottom - 2));
    QRegion frame(grown);
    if (!shrunk.isEmpty())
        frame -= shrunk;
    return frame;
}
