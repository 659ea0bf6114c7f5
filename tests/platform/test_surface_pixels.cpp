#include "platform/desktop/wayland/surface_painter.h"

#include <gtest/gtest.h>

// Which places the loupe's own surface may take: whole logical pixels at the
// window's scale, and scales other than 1 only on compositors that know them.
TEST(SurfacePixels, WholeLogicalPixelsOnly)
{
    struct Case {
        QRect place;
        int scale;
        int compositorVersion;
        bool whole;
    };
    const Case cases[] = {
        {QRect(7, 9, 201, 199), 1, 1, true},  // scale 1: any place, any compositor
        {QRect(8, 10, 200, 200), 2, 4, true},
        {QRect(8, 10, 200, 200), 2, 3, true},
        {QRect(8, 10, 200, 200), 2, 2, false}, // no buffer scale before version 3
        {QRect(9, 10, 200, 200), 2, 4, false}, // left edge between two logical pixels
        {QRect(8, 11, 200, 200), 2, 4, false}, // top edge
        {QRect(8, 10, 201, 200), 2, 4, false}, // right edge
        {QRect(8, 10, 200, 201), 2, 4, false}, // bottom edge
        {QRect(-6, -3, 12, 9), 3, 4, true},    // a place left of and above the window
        {QRect(0, 0, 200, 200), 0, 4, false},  // no scale known
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholePixels(c.place, c.scale, c.compositorVersion), c.whole)
            << c.place.x() << "," << c.place.y() << " " << c.place.width() << "x" << c.place.height() << " at scale "
            << c.scale << ", compositor version " << c.compositorVersion;
}
