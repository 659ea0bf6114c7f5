/*
 * Checks the board's pure geometry: where the dialog and drop rules place a new button given the
 * other buttons' places and the board width, how arrangement fills rows of width/38 cells of 38
 * pixels, and how a dragged place snaps to a 19-pixel grid.
 */
#include "app/board_geometry.h"

#include <gtest/gtest.h>

namespace {

// others lists the other buttons' places in slot order, and dialog and drop are the places each
// rule should return.
struct PlacementCase {
    const char* name;
    std::vector<QPoint> others;
    int width;
    QPoint dialog;
    QPoint drop;
};

} // namespace

TEST(BoardGeometry, PlacementRules)
{
    // Five cells of 38 fill a 190-wide row exactly, since 190 / 38 = 5.
    const std::vector<QPoint> fullRow{{0, 0}, {38, 0}, {76, 0}, {114, 0}, {152, 0}};
    const PlacementCase cases[] = {
        {"empty board", {}, 190, {0, 0}, {38, 0}},
        {"empty board narrower than a cell", {}, 37, {0, 38}, {0, 38}},
        {"empty board narrower than two cells", {}, 75, {0, 0}, {0, 38}},
        {"row with room", {{0, 0}, {38, 0}}, 190, {76, 0}, {76, 0}},
        {"full row", fullRow, 190, {0, 38}, {0, 38}},
        {"buttons 19 apart", {{76, 0}, {95, 0}}, 400, {114, 0}, {133, 0}},
        {"slot order matters to the dialog rule only", {{95, 0}, {76, 0}}, 400, {133, 0}, {133, 0}},
        {"only the last row counts", {{0, 0}, {38, 0}, {76, 0}, {0, 38}}, 190, {38, 38}, {38, 38}},
        {"scrolled: last row left of the origin", {{-76, 0}, {-38, 0}}, 190, {0, 0}, {38, 0}},
        {"scrolled: rows above the origin", {{0, -38}}, 190, {0, 0}, {38, 0}},
    };
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(placeByDialogRule(c.others, c.width), c.dialog) << c.name;
        EXPECT_EQ(placeByDropRule(c.others, c.width), c.drop) << c.name;
    }
}

TEST(BoardGeometry, ArrangementFillsRowsOfWidthDiv38)
{
    // 190 / 38 = 5 cells per row, so 7 places give a row of 5 and then 2.
    EXPECT_EQ(arrangedPlaces(7, 190),
              (std::vector<QPoint>{{0, 0}, {38, 0}, {76, 0}, {114, 0}, {152, 0}, {0, 38}, {38, 38}}));
    // At width 37, 37 / 38 is 0, yet every place still goes in one column.
    EXPECT_EQ(arrangedPlaces(3, 37), (std::vector<QPoint>{{0, 0}, {0, 38}, {0, 76}}));
    // 113 / 38 = 2 cells per row.
    EXPECT_EQ(arrangedPlaces(3, 113), (std::vector<QPoint>{{0, 0}, {38, 0}, {0, 38}}));
    EXPECT_TRUE(arrangedPlaces(0, 190).empty());

    // No two places coincide, and every place lies on the cell grid.
    const std::vector<QPoint> places = arrangedPlaces(50, 300);
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].x() % 38, 0);
        EXPECT_LT(places[i].x(), 300);
        for (std::size_t j = i + 1; j < places.size(); ++j)
            EXPECT_NE(places[i], places[j]);
    }
}

TEST(BoardGeometry, SnapToTheNineteenPixelGrid)
{
    // Each coordinate goes down to a multiple of 19, and negative values go to 0: 1000 and 999
    // both become 52 × 19 = 988.
    const std::pair<QPoint, QPoint> cases[] = {
        {{50, 20}, {38, 19}}, {{18, 37}, {0, 19}}, {{-5, -25}, {0, 0}},
        {{38, 19}, {38, 19}}, {{0, 0}, {0, 0}},    {{1000, 999}, {988, 988}},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(snapToGrid(in), out) << in.x() << "," << in.y();
}
