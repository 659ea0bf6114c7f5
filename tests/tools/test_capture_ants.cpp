/*
 * Tests the geometry and colours of the marching ants used by the capture window: the dash pattern
 * and its phase cycle, the DDA line walk, the four edges traced from the drag anchor, normalised
 * rectangles, and the regions that limit repainting. antsOutline returns four edges of AntsPixel,
 * each a position and a colour. colorsOf and pointsOf flatten these in edge order, so a pattern
 * can be checked as one run around the rectangle. The region tests check that each outline pixel
 * is drawn once inside antsBandRegion and antsEraseFrame, and that paintRects covers a region
 * exactly with few rectangles.
 */
#include "tools/marching_ants.h"
#include "tools/paint_rects.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// One-letter aliases keep the expected colour rows aligned and readable.
constexpr QRgb W = kAntsWhite;
constexpr QRgb R = kAntsRed;

std::vector<QRgb> colorsOf(const AntsEdges& edges)
{
    std::vector<QRgb> colors;
    for (const auto& edge : edges)
        for (const AntsPixel& pixel : edge)
            colors.push_back(pixel.color);
    return colors;
}

std::vector<QPoint> pointsOf(const AntsEdges& edges)
{
    std::vector<QPoint> points;
    for (const auto& edge : edges)
        for (const AntsPixel& pixel : edge)
            points.push_back(pixel.pos);
    return points;
}

// Orders points by row, then column. std::set needs a strict weak order, and QPoint has no
// operator<.
bool lessPoint(QPoint a, QPoint b)
{
    return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
}

} // namespace

TEST(AntsPattern, FirstEightPixelsOfEachPhase)
{
    struct Row {
        quint8 phase;
        std::vector<QRgb> first8;
    };
    // Each row is the one before it moved right by two pixels on a period of 8. For example, phase
    // 32's pixels 2 to 7 are W W W W W R, phase 128's pixels 0 to 5, and its pixels 0 and 1 are R
    // R, the last two of the period.
    const std::vector<Row> rows = {
        {128, {W, W, W, W, W, R, R, R}},
        {32, {R, R, W, W, W, W, W, R}},
        {8, {W, R, R, R, W, W, W, W}},
        {2, {W, W, W, R, R, R, W, W}},
    };
    for (const Row& row : rows) {
        const AntsEdges edges = antsOutline({0, 0}, {20, 5}, row.phase);
        // The top edge of a 20-wide drag has 20 pixels, so eight can be read.
        ASSERT_GE(edges[0].size(), 8u);
        std::vector<QRgb> first8;
        for (int i = 0; i < 8; ++i)
            first8.push_back(edges[0][i].color);
        EXPECT_EQ(first8, row.first8) << "phase " << int(row.phase);
    }
}

TEST(AntsPattern, PhaseCyclesThroughFourStates)
{
    std::vector<int> phases;
    quint8 phase = kAntsStartPhase;
    for (int i = 0; i < 5; ++i) {
        phases.push_back(phase);
        phase = nextAntsPhase(phase);
    }
    // Four phases in turn, each a quarter of the one before it, with 2 wrapping back to 128.
    EXPECT_EQ(phases, (std::vector<int>{128, 32, 8, 2, 128}));
}

TEST(AntsPattern, DashesAreFiveWhiteThreeRedAndEachTickMovesThemTwoPixelsForward)
{
    // A 40×30 rectangle has a 140-pixel outline; the dashes run on over the
    // corners with period 8.
    quint8 phase = kAntsStartPhase;
    std::vector<QRgb> before = colorsOf(antsOutline({10, 10}, {50, 40}, phase));
    // A drag from (10,10) to (50,40) is 40 wide and 30 high: 2 × (40 + 30) = 140 pixels.
    ASSERT_EQ(before.size(), 140u);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], (i % 8) < 5 ? W : R) << i;
    for (int tick = 0; tick < 4; ++tick) {
        phase = nextAntsPhase(phase);
        const std::vector<QRgb> after = colorsOf(antsOutline({10, 10}, {50, 40}, phase));
        // Starts at 2 because the first two pixels after a tick take colours from the end of the
        // period, which has no index before 0 here; the phase table above covers them.
        for (size_t i = 2; i < after.size(); ++i)
            EXPECT_EQ(after[i], before[i - 2]) << "tick " << tick << " pixel " << i;
        before = after;
    }
}

TEST(LineDda, VisitsEveryPointButTheEnd)
{
    struct Row {
        QPoint from, to;
        std::vector<QPoint> points;
    };
    // The end point is never visited: from (0,0) to (3,0) gives 3 points, one step gives 1, and a
    // zero-length line gives none. Negative coordinates behave the same.
    const std::vector<Row> rows = {
        {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {{3, 0}, {3, 2}, {{3, 0}, {3, 1}}},
        {{3, 2}, {0, 2}, {{3, 2}, {2, 2}, {1, 2}}},
        {{0, 2}, {0, 0}, {{0, 2}, {0, 1}}},
        {{10, 20}, {11, 20}, {{10, 20}}},
        {{7, 7}, {7, 7}, {}},
        {{-2, 5}, {-2, 3}, {{-2, 5}, {-2, 4}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lineDdaPoints(row.from, row.to), row.points) << row.from.x() << "," << row.from.y();
}

TEST(AntsOutline, WalksTheFourEdgesFromTheAnchor)
{
    struct Row {
        QPoint start, end;
        std::array<std::vector<QPoint>, 4> edges;
    };
    const std::vector<Row> rows = {
        // A one-pixel drag: each corner once, as the first point of its edge.
        {{10, 20}, {11, 21}, {{{{10, 20}}, {{11, 20}}, {{11, 21}}, {{10, 21}}}}},
        // Dragged up and left: still anchor first, towards the moving corner.
        {{2, 2}, {0, 1}, {{{{2, 2}, {1, 2}}, {{0, 2}}, {{0, 1}, {1, 1}}, {{2, 1}}}}},
        // No height: the vertical edges have length 0 and draw nothing.
        {{5, 5}, {8, 5}, {{{{5, 5}, {6, 5}, {7, 5}}, {}, {{8, 5}, {7, 5}, {6, 5}}, {}}}},
        // No movement at all: nothing.
        {{5, 5}, {5, 5}, {}},
    };
    for (const Row& row : rows) {
        // The last row's empty array means all four edges are expected to be empty.
        const AntsEdges edges = antsOutline(row.start, row.end, kAntsStartPhase);
        for (int i = 0; i < 4; ++i) {
            std::vector<QPoint> points;
            for (const AntsPixel& pixel : edges[i])
                points.push_back(pixel.pos);
            EXPECT_EQ(points, row.edges[i]) << "edge " << i << " of drag to " << row.end.x() << "," << row.end.y();
        }
    }
}

TEST(AntsOutline, CoversTheBandRegionOnceAndStaysInsideTheEraseFrame)
{
    const std::vector<std::pair<QPoint, QPoint>> drags = {
        {{100, 100}, {300, 250}}, {{300, 250}, {100, 100}}, {{10, 20}, {11, 21}},
        {{50, 50}, {51, 90}}, {{0, 0}, {2, 2}}, {{40, 10}, {5, 70}},
    };
    for (const auto& [start, end] : drags) {
        const std::vector<QPoint> points = pointsOf(antsOutline(start, end, kAntsStartPhase));
        // The set drops repeated points, so equal sizes mean no pixel appears on two edges or
        // twice on one edge.
        const std::set<QPoint, decltype(&lessPoint)> unique(points.begin(), points.end(), &lessPoint);
        EXPECT_EQ(unique.size(), points.size()) << "a pixel drawn twice";

        const QRegion band = antsBandRegion(start, end);
        const QRegion frame = antsEraseFrame(start, end);
        qint64 bandArea = 0;
        for (const QRect& r : band)
            bandArea += qint64(r.width()) * r.height();
        // The band's area equals the number of outline pixels. Since every pixel must also lie in
        // the band, the band holds exactly the outline and nothing else.
        EXPECT_EQ(bandArea, qint64(points.size()));
        for (const QPoint& p : points) {
            EXPECT_TRUE(band.contains(p));
            EXPECT_TRUE(frame.contains(p));
        }
    }
}

TEST(NormalizeRect, SmallerCoordinatesFirst)
{
    struct Row {
        int x1, y1, x2, y2;
        BandRect expected;
    };
    // Each pair of coordinates is sorted separately; a zero-size input such as (5,5,5,5) is kept
    // as it is.
    const std::vector<Row> rows = {
        {100, 100, 300, 250, {100, 100, 300, 250}},
        {300, 250, 100, 100, {100, 100, 300, 250}},
        {300, 100, 100, 250, {100, 100, 300, 250}},
        {5, 5, 5, 5, {5, 5, 5, 5}},
        {-3, 4, 2, -1, {-3, -1, 2, 4}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NormalizeRect(row.x1, row.y1, row.x2, row.y2), row.expected);
}

TEST(AntsEraseFrame, TwoPixelFrameOrWholeGrownRectangle)
{
    struct Row {
        QPoint start, end;
        std::vector<QPoint> inside, outside;
        int area;
    };
    // The first frame spans x 9 to 20 (12 columns) and y 9 to 15 (7 rows), giving 84 pixels. Minus
    // the untouched inner block x 11 to 18 (8) by y 11 to 13 (3), that is 24, this leaves 60.
    const std::vector<Row> rows = {
        // Wide: left/top the outline and the line outside it, right/bottom the
        // outline and the line inside it.
        {{10, 10}, {20, 15},
         {{9, 9}, {10, 10}, {20, 15}, {19, 14}, {9, 15}, {20, 9}, {15, 9}, {15, 14}},
         {{8, 10}, {21, 15}, {11, 11}, {18, 13}, {15, 16}, {15, 8}},
         12 * 7 - 8 * 3},
        // Dragged the other way: the same frame.
        {{20, 15}, {10, 10}, {{9, 9}, {20, 15}}, {{11, 11}, {18, 13}}, 12 * 7 - 8 * 3},
        // Two pixels wide: nothing is left out.
        {{10, 10}, {12, 30}, {{9, 9}, {11, 20}, {12, 30}}, {{13, 20}, {8, 20}}, 4 * 22},
        // A click: the 2×2 square around it.
        {{10, 10}, {10, 10}, {{9, 9}, {10, 10}}, {{11, 11}}, 4},
    };
    for (const Row& row : rows) {
        const QRegion frame = antsEraseFrame(row.start, row.end);
        for (const QPoint& p : row.inside)
            EXPECT_TRUE(frame.contains(p)) << p.x() << "," << p.y();
        for (const QPoint& p : row.outside)
            EXPECT_FALSE(frame.contains(p)) << p.x() << "," << p.y();
        int area = 0;
        for (const QRect& r : frame)
            area += r.width() * r.height();
        EXPECT_EQ(area, row.area);
    }
}

TEST(PaintRects, JoinsTheRowsOfAFrameIntoFewRectanglesCoveringItExactly)
{
    // Covers a large frame, a band, two overlapping frames joined together, a screen-sized region
    // with a band cut out, and an empty region.
    const std::vector<QRegion> regions = {
        antsEraseFrame({400, 200}, {1400, 1000}),
        antsBandRegion({400, 200}, {1400, 1000}),
        antsEraseFrame({100, 100}, {300, 250}) + antsEraseFrame({100, 100}, {250, 200}),
        QRegion(0, 0, 1920, 1080) - antsBandRegion({400, 200}, {1400, 1000}),
        QRegion(),
    };
    for (const QRegion& region : regions) {
        const std::vector<QRect> rects = paintRects(region);
        QRegion joined;
        qint64 area = 0;
        for (const QRect& r : rects) {
            joined += r;
            area += qint64(r.width()) * r.height();
        }
        // The rectangles must rebuild the region exactly. Their summed area matching the region's
        // area rules out any overlap.
        EXPECT_EQ(joined, region);
        qint64 regionArea = 0;
        for (const QRect& r : region)
            regionArea += qint64(r.width()) * r.height();
        EXPECT_EQ(area, regionArea) << "rectangles overlap";
        // Twelve rectangles at most, even for the screen with a band removed.
        EXPECT_LE(rects.size(), 12u);
    }
}
