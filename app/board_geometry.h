#pragma once

#include <QPoint>
#include <vector>

// The board's geometry as plain computations over the buttons' places
// (Left/Top relative to the board's visible origin), given in slot order.

inline constexpr int kCellSize = 38;
inline constexpr int kSnap = 19;

// Where a button added from the file dialog goes: after the last button of
// the last row, following the slot order; a new row when it would not fit.
QPoint placeByDialogRule(const std::vector<QPoint>& others, int boardWidth);
// Where a dropped file's button goes: after the rightmost button of the last
// row (or at 38 on an empty board); a new row when it would not fit.
QPoint placeByDropRule(const std::vector<QPoint>& others, int boardWidth);
// The places of `count` buttons arranged in rows of boardWidth div 38.
std::vector<QPoint> arrangedPlaces(int count, int boardWidth);
// A released button's place: down to the 19-pixel grid, toward 0 when
// negative, and never left of or above the visible origin.
QPoint snapToGrid(QPoint place);
