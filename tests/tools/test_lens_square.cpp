#include "tools/loupe_square.h"

#include <gtest/gtest.h>

namespace {

TEST(LoupeSquare, SideFollowsTheZoom)
{
    const int sides[] = {200, 100, 66, 50, 40, 33, 28, 25, 22, 20};
    for (int zoom = 1; zoom <= 10; ++zoom)
        EXPECT_EQ(loupeSide(200, zoom), sides[zoom - 1]) << zoom;
    EXPECT_EQ(loupeSide(0, 3), 0); // no picture yet
    EXPECT_EQ(loupeSide(200, 0), 0);
}

TEST(LoupeSquare, SquareIsPushedBackInsideTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    struct Row {
        QPoint cursor;
        int side;
        QRect square;
    };
    const Row rows[] = {
        {{100, 100}, 100, {100, 100, 100, 100}},
        {{1023, 767}, 200, {824, 568, 200, 200}},
        {{1023, 767}, 20, {1004, 748, 20, 20}},
        {{900, 10}, 200, {824, 10, 200, 200}},
        {{10, 700}, 66, {10, 700, 66, 66}},
        {{10, 702}, 66, {10, 702, 66, 66}},
        {{10, 703}, 66, {10, 702, 66, 66}},
        {{-40, -5}, 50, {0, 0, 50, 50}}, // off the primary screen to the left and above
        {{3000, 100}, 50, {974, 100, 50, 50}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(loupeSquare(row.cursor, screen, row.side), row.square) << row.cursor.x() << "," << row.cursor.y();
}

TEST(LoupeSquare, OverTheWindowExcludesTheLeftAndTopEdges)
{
    const QRect frame(300, 200, 217, 310);
    struct Row {
        QPoint cursor;
        bool over;
    };
    const Row rows[] = {
        {{300, 250}, false}, {{301, 250}, true}, {{516, 250}, true}, {{517, 250}, false},
        {{400, 200}, false}, {{400, 201}, true}, {{400, 509}, true}, {{400, 510}, false},
        {{516, 509}, true},  {{0, 0}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cursorOverWindow(row.cursor, frame), row.over) << row.cursor.x() << "," << row.cursor.y();
}

TEST(LoupeSquare, EnlargementRepeatsEachPixelInOrder)
{
    for (int side : {200, 100, 66, 33, 28, 22, 20, 1}) {
        QImage square(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                square.setPixel(x, y, qRgb(x, y, 0));
        const QImage big = enlargeBlocks(square, QSize(200, 200));
        ASSERT_EQ(big.size(), QSize(200, 200));
        // Along a row and a column each source pixel covers floor or ceil(200 / side) pixels, in order.
        std::vector<int> runs(side, 0);
        for (int x = 0; x < 200; ++x) {
            const int source = qRed(big.pixel(x, 0));
            ASSERT_EQ(qGreen(big.pixel(x, 0)), 0);
            ASSERT_EQ(qRed(big.pixel(x, 199)), source);
            ASSERT_EQ(qGreen(big.pixel(0, x)), source);
            ASSERT_TRUE(x == 0 || source >= qRed(big.pixel(x - 1, 0)));
            ++runs[source];
        }
        for (int run : runs) {
            EXPECT_GE(run, 200 / side) << side;
            EXPECT_LE(run, (200 + side - 1) / side) << side;
        }
    }
    EXPECT_TRUE(enlargeBlocks(QImage(), QSize(200, 200)).isNull());
}

// Into an image of its own, rows of one block copied from the one above:
// every pixel is still the source pixel at x * side / target, at every
// zoom of every view size (scale factors 1, 1.5, 2 and an odd one), and a
// copy someone kept of the target is left as it was.
TEST(LoupeSquare, EnlargingIntoAnImageGivesEveryPixelItsSourcePixel)
{
    const QSize targets[] = {{200, 200}, {300, 300}, {400, 400}, {201, 199}};
    for (const QSize target : targets) {
        QImage into(target, QImage::Format_RGB32);
        into.fill(Qt::magenta);
        for (int zoom = 1; zoom <= 10; ++zoom) {
            const QSize side(loupeSide(target.width(), zoom), loupeSide(target.height(), zoom));
            QImage square(side, QImage::Format_RGB32);
            for (int y = 0; y < side.height(); ++y)
                for (int x = 0; x < side.width(); ++x)
                    square.setPixel(x, y, qRgb(x, y, zoom));
            const QImage kept = into;
            const QImage keptCopy = kept.copy();
            enlargeBlocksInto(square, into);
            ASSERT_EQ(into.size(), target);
            EXPECT_EQ(kept, keptCopy) << "a shared target is detached, not written through";
            for (int y = 0; y < target.height(); ++y)
                for (int x = 0; x < target.width(); ++x)
                    ASSERT_EQ(into.pixel(x, y),
                              square.pixel(x * side.width() / target.width(), y * side.height() / target.height()))
                        << target.width() << "x" << target.height() << " zoom " << zoom << " at " << x << "," << y;
            EXPECT_EQ(enlargeBlocks(square, target), into);
        }
    }
}

} // namespace
