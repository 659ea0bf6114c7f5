/*
 * Computes board places from the other buttons' places only, so the functions can be run without
 * widgets. Both add rules look at the row with the greatest top and wrap to a new row, one cell
 * lower, when the button would go past the board's width.
 */
#include "app/board_geometry.h"

#include <algorithm>

namespace {

int lastRowTop(const std::vector<QPoint>& others)
{
    // Starts at 0, so an empty board puts its first button in the top row.
    int d = 0;
    for (const QPoint& p : others)
        d = std::max(d, p.y());
    return d;
}

QPoint placeInRow(int column, int row, int boardWidth)
{
    if (column + kCellSize > boardWidth)
        return {0, row + kCellSize};
    return {column, row};
}

} // namespace

QPoint placeByDialogRule(const std::vector<QPoint>& others, int boardWidth)
{
    const int d = lastRowTop(others);
    int e = 0;
    for (const QPoint& p : others) {
        // Runs in slot order, so the result depends on it. For example, places 0, 76, 38 give 38,
        // then 114, and 38 is skipped, so the result is 114.
        if (p.y() == d && p.x() >= e)
            e = p.x() + kCellSize;
    }
    return placeInRow(e, d, boardWidth);
}

QPoint placeByDropRule(const std::vector<QPoint>& others, int boardWidth)
{
    const int d = lastRowTop(others);
    int m = 0;
    for (const QPoint& p : others) {
        if (p.y() == d && p.x() > m)
            m = p.x();
    }
    return placeInRow(m + kCellSize, d, boardWidth);
}

std::vector<QPoint> arrangedPlaces(int count, int boardWidth)
{
    // Rounds the width down to whole cells. For example, 200 gives 190: places 0, 38, 76, 114 and
    // 152, then 152+38 is not below 190, so a new row starts.
    const int W = (boardWidth / kCellSize) * kCellSize;
    std::vector<QPoint> places;
    places.reserve(static_cast<std::size_t>(std::max(count, 0)));
    int x = 0;
    int y = 0;
    for (int i = 0; i < count; ++i) {
        places.emplace_back(x, y);
        if (x + kCellSize < W) {
            x += kCellSize;
        } else {
            x = 0;
            y += kCellSize;
        }
    }
    return places;
}

QPoint snapToGrid(QPoint place)
{
    // C++ '%' truncates toward zero, as the grid rule wants.
    const int left = place.x() - place.x() % kSnap;
    // For example, -25 % 19 is -6, so top is -19 and the clamp below makes it 0.
    const int top = place.y() - place.y() % kSnap;
    return {std::max(left, 0), std::max(top, 0)};
}
