#pragma once

#include <QRect>
#include <cstddef>
#include <optional>
#include <vector>

// Moving among the board's buttons with the arrow keys. Buttons sit anywhere
// (moved buttons snap to half cells, and may overlap), so "the next button to
// the right" is a choice over rectangles, not a step on a grid.

enum class BoardDirection { Left, Right, Up, Down };

// The index in `rects` of the button an arrow key reaches from rects[from],
// or none when nothing lies that way. A button counts when its centre lies
// further that way. One that shares the current button's row (Left/Right) or
// column (Up/Down) wins over one that does not; among those sharing it the
// nearest along the way wins, otherwise the smallest distance along the way
// plus twice the distance across it. Ties go to the smaller distance across,
// then to the lower index (the slot order).
std::optional<std::size_t> nearestInDirection(const std::vector<QRect>& rects, std::size_t from,
                                              BoardDirection direction);
