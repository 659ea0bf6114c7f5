/*
 * Checks nearestInDirection, which takes button rectangles, a start index and an arrow direction,
 * and returns the index of the button that arrow reaches or no value. The first test runs
 * table-driven layouts: each has a name, rectangles and steps giving the start, the direction and
 * the expected index. A failure reports the layout name, the direction's text and the start index.
 * The second test builds a scattered 40-cell board and checks a single property: any button an
 * arrow reaches is not the start, and its centre lies strictly on that arrow's side. It also
 * checks that an empty list or an out-of-range start gives no value.
 */
#include "app/board_navigation.h"

#include <gtest/gtest.h>

namespace {

using D = BoardDirection;
// Stands in for an empty optional, so that expected and actual results compare as plain ints in
// one EXPECT_EQ.
constexpr int kNone = -1;

// A 38 by 38 square whose top-left corner is at x,y; layouts step by 38 so that neighbouring cells
// touch edge to edge.
QRect cell(int x, int y)
{
    return QRect(x, y, 38, 38);
}

struct Step {
    std::size_t from;
    D direction;
    int expected; // index, or kNone
};

struct Layout {
    const char* name;
    std::vector<QRect> rects;
    std::vector<Step> steps;
};

// Used only in failure messages; "?" is returned only for a value outside the four enumerators.
const char* nameOf(D d)
{
    switch (d) {
    case D::Left: return "Left";
    case D::Right: return "Right";
    case D::Up: return "Up";
    case D::Down: return "Down";
    }
    return "?";
}

} // namespace

TEST(BoardNavigation, TheButtonEachArrowReaches)
{
    // The steps are independent of one another, because every call receives the whole rectangle
    // list and a start index.
    const Layout layouts[] = {
        {"arranged grid, last row short",
         // 0 1 2
         // 3 4
         {cell(0, 0), cell(38, 0), cell(76, 0), cell(0, 38), cell(38, 38)},
         {{0, D::Right, 1}, {1, D::Right, 2}, {2, D::Right, kNone}, {0, D::Left, kNone},
          {0, D::Down, 3}, {1, D::Down, 4}, {4, D::Up, 1}, {3, D::Up, 0}, {0, D::Up, kNone},
          // Nothing below the third column: the nearest of the row below;
          // the same slant the other way.
          {2, D::Down, 4}, {4, D::Right, 2}, {4, D::Left, 3}}},
        {"gap in the row: the row's far button beats a nearer one below it",
         {cell(0, 0), cell(190, 0), cell(38, 38)},
         {{0, D::Right, 1}, {1, D::Left, 0}, {0, D::Down, 2}, {2, D::Up, 0}, {2, D::Right, 1}}},
        {"gap in the column: the column's far button beats a nearer one beside it",
         {cell(0, 0), cell(0, 190), cell(38, 38)},
         {{0, D::Down, 1}, {1, D::Up, 0}}},
        {"half-cell offsets after moving",
         // 0 at 0, 1 at 38, 2 at 76 on row 0; 3 half a cell down and right of 0
         {cell(0, 0), cell(38, 0), cell(76, 0), cell(19, 38)},
         {{3, D::Up, 0}, // 0 and 1 equally near: the lower slot
          {0, D::Down, 3}, {1, D::Down, 3}, {2, D::Down, 3},
          // Nothing on its own row: the nearest up the slant.
          {3, D::Right, 1}, {3, D::Left, 0}}},
        {"overlapping buttons",
         // 1 covers the right half of 0; 2 covers the lower half of 1
         {cell(0, 0), cell(19, 0), cell(19, 19), cell(95, 0)},
         {{0, D::Right, 1}, {1, D::Right, 3}, {1, D::Left, 0}, {1, D::Down, 2}, {2, D::Up, 1},
          {2, D::Left, 0}, {0, D::Down, 2}}},
        {"two buttons on the same place reach each other by no arrow",
         {cell(0, 0), cell(0, 0), cell(38, 0)},
         {{0, D::Right, 2}, {1, D::Right, 2}, {2, D::Left, 0}, {0, D::Left, kNone}, {0, D::Down, kNone}}},
        {"scattered, none sharing a row or column",
         {cell(0, 0), cell(100, 60), cell(60, 200), cell(300, 10)},
         // Right from 0: 3 shares the row and wins over the nearer 1.
         {{0, D::Right, 3}, {0, D::Down, 1}, {1, D::Down, 2}, {2, D::Up, 1}, {1, D::Up, 0},
          {1, D::Right, 3}, {3, D::Left, 0}, {2, D::Right, 1}}},
        {"left of and above the visible origin (scrolled board)",
         {cell(-76, -38), cell(-38, -38), cell(0, 0)},
         {{2, D::Left, 1}, {2, D::Up, 1}, {0, D::Right, 1}, {1, D::Down, 2}}},
        {"one button", {cell(0, 0)},
         {{0, D::Left, kNone}, {0, D::Right, kNone}, {0, D::Up, kNone}, {0, D::Down, kNone}}},
        {"buttons of other sizes",
         {QRect(0, 0, 100, 20), QRect(10, 30, 20, 20), QRect(70, 30, 20, 20)},
         {{0, D::Down, 1}, {1, D::Right, 2}, {2, D::Up, 0}, {2, D::Left, 1}}},
    };
    for (const Layout& layout : layouts) {
        for (const Step& step : layout.steps) {
            const std::optional<std::size_t> reached = nearestInDirection(layout.rects, step.from, step.direction);
            // Maps an empty result to kNone so that it compares with step.expected.
            const int got = reached ? static_cast<int>(*reached) : kNone;
            EXPECT_EQ(got, step.expected) << layout.name << ": " << nameOf(step.direction) << " from " << step.from;
        }
    }
}

TEST(BoardNavigation, EveryMoveGoesTheWayOfItsKey)
{
    // On an irregular board, whatever an arrow reaches lies that way.
    std::vector<QRect> rects;
    // Positions are x = (i*57) % 400 and y = (i*133) % 300; for example, i = 3 gives (171, 99).
    // Cells may overlap or share rows, so only the side is checked, not which neighbour is
    // reached.
    for (int i = 0; i < 40; ++i)
        rects.push_back(cell((i * 57) % 400, (i * 19 * 7) % 300));
    for (std::size_t from = 0; from < rects.size(); ++from) {
        const QPoint c = rects[from].center();
        for (D d : {D::Left, D::Right, D::Up, D::Down}) {
            const std::optional<std::size_t> to = nearestInDirection(rects, from, d);
            if (!to)
                continue;
            // ASSERT leaves the test at once, since comparing a button's centre with itself would
            // say nothing.
            ASSERT_NE(*to, from);
            const QPoint t = rects[*to].center();
            switch (d) {
            // The comparisons are strict, so a button whose centre has the same x never counts as
            // lying to the left.
            case D::Left: EXPECT_LT(t.x(), c.x()); break;
            case D::Right: EXPECT_GT(t.x(), c.x()); break;
            case D::Up: EXPECT_LT(t.y(), c.y()); break;
            case D::Down: EXPECT_GT(t.y(), c.y()); break;
            }
        }
    }
    // An empty list with start 0, and start 3 in a one-element list, must both give no value
    // rather than index past the end.
    EXPECT_FALSE(nearestInDirection({}, 0, D::Right));
    EXPECT_FALSE(nearestInDirection({cell(0, 0)}, 3, D::Right));
}
